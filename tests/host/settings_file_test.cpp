/*
 * Tests the INI editing that sets Transformado in the section Transformadores. SetIniValue works
 * on text in memory and changes only the key's value; it keeps line endings, spelling, spacing,
 * comments and other sections, and adds the key or the whole section when either is missing.
 * WriteIniValue applies the same change to a file on disk: it creates the file if missing and
 * replaces an existing one without leaving a temporary behind, keeping its permission bits. A
 * failure to write comes out as a UserError.
 */
#include "host/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "text/user_error.h"

namespace {

namespace fs = std::filesystem;

// Section and key are fixed here so each case varies only the content. The value defaults to 1.
std::string Set(std::string_view content, std::string_view value = "1") {
  return host::SetIniValue(content, "Transformadores", "Transformado", value);
}

TEST(SettingsFile, ChangesOnlyTheValueOfTheKey) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
  } cases[] = {
      {"CRLF file, other sections and comments kept",
       "; Horalia\r\n[General]\r\nRuta=C:\\HZ40\r\n\r\n[Transformadores]\r\nTransformado=0\r\nOtro=7\r\n",
       "; Horalia\r\n[General]\r\nRuta=C:\\HZ40\r\n\r\n[Transformadores]\r\nTransformado=1\r\nOtro=7\r\n"},
      {"LF file stays LF", "[Transformadores]\nTransformado=-1\n", "[Transformadores]\nTransformado=1\n"},
      {"section and key found without regard to case, their spelling kept",
       "[TRANSFORMADORES]\r\ntransformado=0\r\n", "[TRANSFORMADORES]\r\ntransformado=1\r\n"},
      {"spacing around the = kept", "[Transformadores]\r\n  Transformado = 0\r\n",
       "[Transformadores]\r\n  Transformado = 1\r\n"},
      {"last line without ending stays so", "[Transformadores]\r\nTransformado=0",
       "[Transformadores]\r\nTransformado=1"},
      {"same key in another section untouched",
       "[Otros]\r\nTransformado=9\r\n[Transformadores]\r\nTransformado=0\r\n",
       "[Otros]\r\nTransformado=9\r\n[Transformadores]\r\nTransformado=1\r\n"},
      {"a commented-out key is not the key",
       "[Transformadores]\r\n;Transformado=5\r\nTransformado=0\r\n",
       "[Transformadores]\r\n;Transformado=5\r\nTransformado=1\r\n"},
      {"first of two sections of that name",
       "[Transformadores]\r\nTransformado=0\r\n[Transformadores]\r\nTransformado=0\r\n",
       "[Transformadores]\r\nTransformado=1\r\n[Transformadores]\r\nTransformado=0\r\n"},
      {"byte order mark before the first section",
       "\xEF\xBB\xBF[Transformadores]\r\nTransformado=0\r\n",
       "\xEF\xBB\xBF[Transformadores]\r\nTransformado=1\r\n"},
      {"missing key goes after the section's last line, before the blank one",
       "[Transformadores]\r\nOtro=7\r\n\r\n[Fin]\r\n",
       "[Transformadores]\r\nOtro=7\r\nTransformado=1\r\n\r\n[Fin]\r\n"},
      {"missing key in an empty last section without line ending", "[General]\nA=1\n[Transformadores]",
       "[General]\nA=1\n[Transformadores]\nTransformado=1\n"},
      {"missing section appended", "[General]\r\nA=1\r\n",
       "[General]\r\nA=1\r\n[Transformadores]\r\nTransformado=1\r\n"},
      {"missing section after a last line without ending", "[General]\nA=1",
       "[General]\nA=1\n[Transformadores]\nTransformado=1\n"},
      {"empty file gets Windows line endings", "", "[Transformadores]\r\nTransformado=1\r\n"},
  };
  // In each case a key that is missing goes after the section's last non-blank line. An added line
  // takes the file's own line ending, and CRLF when the file is empty.
  for (const auto& c : cases) EXPECT_EQ(Set(c.before), c.after) << c.name;
}

TEST(SettingsFile, WritesNegativeCodes) {
  // The value is written as the text given, so a minus sign passes through unchanged.
  EXPECT_EQ(Set("[Transformadores]\r\nTransformado=1\r\n", "-1"), "[Transformadores]\r\nTransformado=-1\r\n");
}

// Each test gets its own folder under the system temp directory, named after the process id and
// the test name so that concurrent test processes and different tests do not share files.
class SettingsFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tos-ini-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is cleared first, so anything left by an earlier run with the same pid and test
    // name cannot affect the result.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& file) {
    // Reading in binary mode keeps CRLF as two bytes on Windows, so the comparisons see the exact
    // line endings.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

TEST_F(SettingsFileOnDisk, CreatesAMissingFile) {
  const fs::path ini = dir_ / "Horalia.ini";
  host::WriteIniValue(ini, "Transformadores", "Transformado", "0");
  // A newly created file gets CRLF endings, as the empty-content case does in memory.
  EXPECT_EQ(Read(ini), "[Transformadores]\r\nTransformado=0\r\n");
}

TEST_F(SettingsFileOnDisk, ReplacesTheFileLeavingNoTemporaryBehind) {
  const fs::path ini = dir_ / "Horalia.ini";
  std::ofstream(ini, std::ios::binary) << "[A]\r\nB=2\r\n[Transformadores]\r\nTransformado=0\r\n";
  // The permissions are narrowed to owner read and write, so the check below can tell whether the
  // replacement kept them.
  fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
  host::WriteIniValue(ini, "Transformadores", "Transformado", "1");
  EXPECT_EQ(Read(ini), "[A]\r\nB=2\r\n[Transformadores]\r\nTransformado=1\r\n");
#ifndef _WIN32  // Windows files carry no permission bits to keep
  EXPECT_EQ(fs::status(ini).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
  // Exactly one entry is left in the folder, the ini itself, so no temporary file remains after
  // the replacement.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileOnDisk, FailureNamesThePath) {
  const fs::path ini = dir_ / "no-such-folder" / "Horalia.ini";
  try {
    host::WriteIniValue(ini, "Transformadores", "Transformado", "1");
    FAIL() << "no error";
  } catch (const UserError& e) {
    // The message is exactly this English text followed by the full path.
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini.string());
  }
}

TEST_F(SettingsFileOnDisk, AFolderInTheWayIsAFailure) {
  const fs::path ini = dir_ / "Horalia.ini";
  // With a folder at the file's path, the write must throw, and the folder must still be there
  // afterwards.
  fs::create_directory(ini);
  EXPECT_THROW(host::WriteIniValue(ini, "Transformadores", "Transformado", "1"), UserError);
  EXPECT_TRUE(fs::is_directory(ini));
}

}  // namespace
