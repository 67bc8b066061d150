/*
 * Checks that session::ChosenFileProblem gives no message for a regular file, and a Spanish
 * message for an empty path, a missing path, a folder and, off Windows, a device. Each refusal is
 * matched by a fragment the message must contain, not by its whole text.
 */
#include "session/chosen_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_folder.h"
#include "files/file_io.h"

namespace {

TEST(ChosenFile, OnlyARegularFileIsADocumentToWorkWith) {
  ScratchFolder folder;
  // The accented name makes the accepted case go through a non-ASCII path, built with
  // files::PathFromText and turned back to text with files::PathText.
  const std::filesystem::path document = folder.path() / files::PathFromText("Exportación.xml");
  std::ofstream(document) << "<SERVICIO/>";
  const std::string documentText = files::PathText(document);
  EXPECT_EQ(session::ChosenFileProblem(documentText), std::nullopt);

  const struct {
    const char* name;
    std::string path;
    const char* expected;  // the message, or what it must contain
  } cases[] = {
      {"nothing chosen yet", "", "No existe archivo"},
      {"missing", files::PathText(folder.path() / "no_esta.xml"), "No existe archivo"},
      {"folder", files::PathText(folder.path()), "es una carpeta, no un documento"},
#ifndef _WIN32
      {"device", "/dev/null", "no es un archivo normal"},
#endif
  };
  for (const auto& c : cases) {
    const auto problem = session::ChosenFileProblem(c.path);
    ASSERT_TRUE(problem.has_value()) << c.name;
    EXPECT_NE(problem->find(c.expected), std::string::npos) << c.name << ": " << *problem;
  }
}

}  // namespace
