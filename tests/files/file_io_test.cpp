#include "files/file_io.h"

#include <gtest/gtest.h>

#include <string>

#include "common/scratch_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/other_process.h"
#endif

namespace {

namespace fs = std::filesystem;

// The words a refusal of ReadWholeFile gives, or "" when it read the file.
std::string RefusalOf(const fs::path& file) {
  try {
    files::ReadWholeFile(file);
    return "";
  } catch (const std::system_error& e) {
    return files::SystemErrorText(e.code());
  }
}

TEST(ReadWholeFile, ReadsEveryByte) {
  ScratchFolder folder;
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  EXPECT_EQ(files::ReadWholeFile(folder.Write("SOLUC.DBF", bytes)), bytes);
  EXPECT_EQ(files::ReadWholeFile(folder.Write("VACIO.DBF", "")), "");
}

TEST(ReadWholeFile, RefusesWhatIsNotAFile) {
  ScratchFolder folder;
  EXPECT_EQ(RefusalOf(folder.path()), "es una carpeta, no un archivo");
  EXPECT_EQ(RefusalOf(folder.path() / "falta.xml"), "no existe");
  try {
    files::ReadWholeFile(folder.path() / "falta.xml");
  } catch (const std::system_error& e) {
    EXPECT_TRUE(files::IsNotFound(e.code()));
  }
}

#ifndef _WIN32
// A named pipe nobody writes to, or a device that never ends, would keep a
// plain read waiting or filling memory forever: they are refused before any
// read. The child gives up after a few seconds, so a regression fails
// instead of hanging the tests.
TEST(ReadWholeFile, RefusesPipesAndDevicesAtOnce) {
  ScratchFolder folder;
  const fs::path fifo = folder.path() / "SOLUC.DBF";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    fs::path file;
  } cases[] = {{"named pipe", fifo}, {"endless device", "/dev/zero"}, {"null device", "/dev/null"}};
  for (const auto& c : cases) {
    const int code = ExitCodeInAnotherProcess([&] {
      ::alarm(10);
      return RefusalOf(c.file) == "no es un archivo normal (es una tubería, un dispositivo o algo parecido)" ? 0
                                                                                                           : 1;
    });
    EXPECT_EQ(code, 0) << c.name << (code == -1 ? ": still waiting after 10 s" : ": not refused");
  }
}
#endif

#ifndef _WIN32
// A process id that belonged to a process which has ended.
pid_t PidOfAnEndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(ReplaceAtomically, RemovesWhatKilledWritersLeftOfTheSameFile) {
  ScratchFolder folder;
  const auto target = folder.Write("PROFT.DBF", "antes");
  const std::string dead = std::to_string(PidOfAnEndedProcess());
  const std::string alive = std::to_string(::getpid());
  folder.Write(".PROFT.DBF." + dead + ".0.tmp", "a medias");
  folder.Write(".PROFT.DBF." + alive + ".7.tmp", "otro escritor, vivo");
  folder.Write(".AULAT.DBF." + dead + ".0.tmp", "de otra tabla");
  folder.Write(".PROFT.DBF.notas.tmp", "no es de un escritor");

  files::ReplaceAtomically(target, "después");

  EXPECT_EQ(ReadBytes(target), "después");
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{".AULAT.DBF." + dead + ".0.tmp", ".PROFT.DBF." + alive + ".7.tmp",
                                      ".PROFT.DBF.notas.tmp", "PROFT.DBF"}));
}

TEST(ReplaceAtomically, KeepsThePermissionsOfTheFileItReplaces) {
  ScratchFolder folder;
  const auto target = folder.Write("Horalia.ini", "antes");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  files::ReplaceAtomically(target, "después");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

TEST(ReplaceAtomically, AFolderThatDoesNotExistIsAnErrorAndCreatesNothing) {
  ScratchFolder folder;
  try {
    files::ReplaceAtomically(folder.path() / "falta" / "X.DBF", "x");
    FAIL() << "no error";
  } catch (const std::system_error& e) {
    EXPECT_TRUE(files::IsNotFound(e.code())) << e.code().value();
    EXPECT_EQ(files::SystemErrorText(e.code()), "no existe");
  }
  EXPECT_TRUE(folder.Entries().empty());
}

// The temporary file's name must fit wherever the target's does: the longest
// name most file systems allow is 255 bytes, and a 251-byte output name
// (ResultadoOrvano + a long chosen name) must still save.
TEST(ReplaceAtomically, SavesUnderTheLongestNamesAndLeavesNoTemporary) {
  ScratchFolder folder;
  const struct {
    const char* name;
    std::string fileName;
  } cases[] = {
      {"251 ASCII bytes", "ResultadoOrvano" + std::string(232, 'x') + ".xml"},
      {"255 ASCII bytes", std::string(251, 'y') + ".xml"},
      {"accented, 254 bytes", [] {
         std::string name;
         for (int i = 0; i < 125; ++i) name += "\xC3\x91";  // Ñ
         return name + ".xml";
       }()},
      {"a letter across the cut", std::string(39, 'a') + "\xC3\xB1" + std::string(60, 'b') + ".xml"},
  };
  for (const auto& c : cases) {
    const fs::path target = folder.path() / files::PathFromText(c.fileName);
    ASSERT_NO_THROW(files::ReplaceAtomically(target, "uno")) << c.name;
    ASSERT_NO_THROW(files::ReplaceAtomically(target, "dos")) << c.name;
    EXPECT_EQ(ReadBytes(target), "dos") << c.name;
  }
  EXPECT_EQ(folder.Entries().size(), std::size(cases));
}

}  // namespace
