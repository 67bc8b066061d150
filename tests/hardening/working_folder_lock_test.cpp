/*
 * Checks the lock a conversion takes on its working folder before it touches tables. A folder that
 * is missing, is a file, or lies inside a file is refused with a message that names the path and
 * asks the user to try again. While a first hold lives, a second one fails at once, whether it
 * comes from this process or from another, and the hold is freed when its owner is destroyed or
 * its process dies. The lock leaves no file behind, and a read-only folder is refused for writing
 * but still serves reading. Every check goes through MessageOf, which turns a refusal into its
 * text and a success into an empty string.
 */
#include "session/working_folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/other_process.h"
#include "common/read_only_folder.h"
#include "common/scratch_folder.h"

namespace fs = std::filesystem;
using session::WorkingFolderLock;

namespace {

// The lock is built and destroyed at once, so a success has already released its hold before the
// empty string comes back. An exception other than UserError is not caught and fails the test.
std::string MessageOf(const fs::path& folder, WorkingFolderLock::Use use) {
  try {
    WorkingFolderLock lock(folder, use);
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

TEST(WorkingFolderLock, RefusesAFolderItCannotUseNamingItAndSayingWhatToDo) {
  ScratchFolder scratch;
  const fs::path file = scratch.path() / "HTEMP";
  // One plain file named HTEMP serves two cases: the file case itself, and, through file / "sub",
  // a path that runs through a file.
  std::ofstream(file) << "no soy una carpeta";

  const struct {
    const char* name;
    fs::path folder;
    const char* says;
  } cases[] = {
      {"missing", scratch.path() / "NOEXISTE", "no existe"},
      {"a file", file, "no es una carpeta sino un archivo"},
#ifdef _WIN32
      {"inside a file", file / "sub", "no existe"},  // Windows finds no such path at all
#else
      {"inside a file", file / "sub", "no es una carpeta"},
#endif
  };
  for (const auto& c : cases) {
    // Each unusable folder must give the same refusal for reading and for writing.
    for (auto use : {WorkingFolderLock::Use::kReadTables, WorkingFolderLock::Use::kWriteTables}) {
      const std::string message = MessageOf(c.folder, use);
      EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(c.folder.string()), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find("vuelva a intentarlo"), std::string::npos) << c.name << ": " << message;
    }
  }
}

TEST(WorkingFolderLock, ASecondHoldFailsAtOnceUntilTheFirstIsReleased) {
  ScratchFolder scratch;
  for (auto second : {WorkingFolderLock::Use::kReadTables, WorkingFolderLock::Use::kWriteTables}) {
    {
      // The first hold is always for writing. Its block ends before the last check, so that same
      // second hold must then succeed.
      WorkingFolderLock first(scratch.path(), WorkingFolderLock::Use::kWriteTables);
      const std::string message = MessageOf(scratch.path(), second);
      EXPECT_NE(message.find("está en uso por otra conversión"), std::string::npos) << message;
      EXPECT_NE(message.find(scratch.path().string()), std::string::npos) << message;
    }
    EXPECT_EQ(MessageOf(scratch.path(), second), "");
  }
}

TEST(WorkingFolderLock, HoldsAgainstAnotherProcessAndIsFreedWhenItDies) {
  ScratchFolder scratch;
  // The lambda builds the lock and returns it in a unique_ptr, which keeps the hold alive on the
  // holder's side for as long as that side lives.
  HeldInAnotherProcess other(
      [&] { return std::make_unique<WorkingFolderLock>(scratch.path(), WorkingFolderLock::Use::kWriteTables); });
  ASSERT_TRUE(other.holding());

  EXPECT_NE(MessageOf(scratch.path(), WorkingFolderLock::Use::kReadTables).find("en uso"), std::string::npos);

  // After the holder is killed, a write hold must succeed, so the hold goes away with its process.
  other.Kill();
  EXPECT_EQ(MessageOf(scratch.path(), WorkingFolderLock::Use::kWriteTables), "");
}

TEST(WorkingFolderLock, LeavesNothingInTheFolder) {
  ScratchFolder scratch;
  { WorkingFolderLock lock(scratch.path(), WorkingFolderLock::Use::kWriteTables); }
  // The scratch folder is still empty after the release, so the lock left no file of its own
  // there.
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(WorkingFolderLock, AReadOnlyFolderIsRefusedForWritingButServesReading) {
  ScratchFolder scratch;
  ReadOnlyFolder readOnly(scratch.path());
  // Where ReadOnlyFolder could not make the folder read-only, the test is skipped instead of
  // failed.
  if (!readOnly.ok()) GTEST_SKIP() << "no way to make a folder read-only here";

  const std::string message = MessageOf(scratch.path(), WorkingFolderLock::Use::kWriteTables);
  EXPECT_NE(message.find("es de solo lectura"), std::string::npos) << message;
  EXPECT_NE(message.find(scratch.path().string()), std::string::npos) << message;
  EXPECT_EQ(MessageOf(scratch.path(), WorkingFolderLock::Use::kReadTables), "");
}

}  // namespace
