// The documents the Horalia-to-Séneca run writes keep their exact bytes: the
// batch tool runs exportar and importar on the small hardening school and on
// the sample school, and each output document is compared with the bytes the
// converter has always written for it (the small one in full, the sample by
// size and SHA-256, being close to a megabyte).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/run_program.h"
#include "common/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct School {
  const char* name;
  fs::path document;  // the Séneca export
  fs::path levels;    // the course levels the assignment dialog would take
  fs::path soluc;     // Horalia's timetable
  fs::path base;      // the folder of the template base.xml
};

// exportar then importar on a copy of the school; the output document.
fs::path RoundTrip(const ScratchFolder& folder, const School& school) {
  const fs::path htemp = folder.path() / "HTEMP";
  fs::create_directory(htemp);
  const fs::path document = folder.path() / school.document.filename();
  fs::copy_file(school.document, document);
  const ProgramRun exported = RunProgram(
      {BATCH_EXE, "exportar", document.string(), "--niveles", school.levels.string(), "--htemp", htemp.string()});
  EXPECT_EQ(exported.exitCode, 0) << school.name << "\n" << exported.err;
  fs::copy_file(school.soluc, htemp / "SOLUC.DBF");
  const ProgramRun imported =
      RunProgram({BATCH_EXE, "importar", document.string(), "--htemp", htemp.string()}, school.base);
  EXPECT_EQ(imported.exitCode, 0) << school.name << "\n" << imported.err;
  return folder.path() / ("ResultadoOrvano" + document.filename().string());
}

TEST(SavedOutput, SmallSchoolIsWrittenByteForByteAsAlways) {
  const fs::path data = TEST_DATA_DIR;
  const School school{"small school", data / "hardening/small_school.xml", data / "hardening/small_school_niveles.csv",
                      data / "hardening/SOLUC.DBF", data / "hardening"};
  ScratchFolder folder;
  EXPECT_EQ(ReadBytes(RoundTrip(folder, school)), ReadBytes(data / "hardening_saved_output.xml"));
}

TEST(SavedOutput, SampleSchoolIsWrittenByteForByteAsAlways) {
  const fs::path samples = SAMPLES_DIR;
  const School school{"sample school", samples / "ExportacionHorarios.xml", samples / "NIVELES.csv",
                      samples / "SOLUC.DBF", samples};
  ScratchFolder folder;
  const fs::path output = RoundTrip(folder, school);
  EXPECT_EQ(fs::file_size(output), 885555u);
  const ProgramRun digest = RunProgram({"sha256sum", output.string()});
  EXPECT_EQ(digest.out.substr(0, 64), "9c6267b61a42e8c4d7d4114200187d661186f1afde3e6c298460feaceb8766ad");
}

}  // namespace
