// A table that another program holds ends a run before anything changes,
// whichever way the other program holds it: a POSIX byte-range lock (what a
// Windows program's LockFile becomes under Wine), an open-file-description
// lock, a single byte locked where dBase engines lock (0xEFFFFFFE), or the
// flock another copy of this converter takes. Both directions: exit 1, the
// message naming the table, every file of the working folder as it was, and
// an earlier output document of importar untouched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "common/other_process.h"
#include "hardening/hardening_fixture.h"

namespace hardening {
namespace {

enum class HoldKind { kPosixLock, kOfdLock, kDbaseByteLock, kFlock };

const struct {
  const char* name;
  HoldKind kind;
} kHolds[] = {
    {"POSIX lock over the whole file", HoldKind::kPosixLock},
    {"open-file-description lock", HoldKind::kOfdLock},
    {"one byte locked at 0xEFFFFFFE", HoldKind::kDbaseByteLock},
    {"flock", HoldKind::kFlock},
};

// Takes the hold on `file` in the calling process and returns the descriptor,
// which stays open (and the hold with it) until the process ends.
int TakeHold(const fs::path& file, HoldKind kind) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + file.string());
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  int result = 0;
  switch (kind) {
    case HoldKind::kPosixLock: result = ::fcntl(fd, F_SETLK, &lock); break;  // from 0, no length: all
    case HoldKind::kOfdLock: result = ::fcntl(fd, F_OFD_SETLK, &lock); break;
    case HoldKind::kDbaseByteLock:
      lock.l_start = 0xEFFFFFFE;
      lock.l_len = 1;
      result = ::fcntl(fd, F_SETLK, &lock);
      break;
    case HoldKind::kFlock: result = ::flock(fd, LOCK_EX | LOCK_NB); break;
  }
  if (result != 0) throw std::runtime_error("cannot hold " + file.string());
  return fd;
}

void ExpectRefusedNamingTheTable(const Outcome& outcome, const std::string& table, const std::string& what) {
  EXPECT_EQ(outcome.exitCode, 1) << what << ": " << outcome;
  EXPECT_TRUE(Contains(outcome.message, "La tabla " + table + " (")) << what << ": " << outcome;
  EXPECT_TRUE(Contains(outcome.message, "está en uso por otro programa")) << what << ": " << outcome;
}

// PROFT is the fourth table exportar rebuilds: the three before it must not
// have been touched either.
TEST(TablesInUse, ExportarChangesNothingWhenATableIsHeld) {
  for (const auto& hold : kHolds) {
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "HTEMP";
    SeedGoodFolder(folder);
    const Snapshot before = TakeSnapshot(folder);
    const HeldInAnotherProcess horalia([&] { return TakeHold(folder / "PROFT.DBF", hold.kind); });
    ASSERT_TRUE(horalia.holding()) << hold.name;

    ExpectRefusedNamingTheTable(ExportarCore(folder, kSchool), "PROFT", hold.name);
    EXPECT_EQ(Changed(before, TakeSnapshot(folder)), std::vector<std::string>{}) << hold.name;
#ifdef BATCH_EXE
    ExpectRefusedNamingTheTable(Batch(ExportarArgs(folder), scratch.path()), "PROFT", std::string(hold.name) + ", batch");
    EXPECT_EQ(Changed(before, TakeSnapshot(folder)), std::vector<std::string>{}) << hold.name << ", batch";
#endif
  }
}

// DIASHORAST is the last table importar opens; SOLUC the first.
TEST(TablesInUse, ImportarWritesNothingWhenATableIsHeld) {
  for (const char* table : {"SOLUC", "DIASHORAST"}) {
    for (const auto& hold : kHolds) {
      const std::string what = std::string(table) + ", " + hold.name;
      ScratchFolder scratch;
      const fs::path folder = scratch.path() / "HTEMP";
      SeedGoodFolder(folder);
      const fs::path chosen = scratch.path() / "ExportacionHorarios.xml";
      fs::copy_file(kSchool, chosen);
      fs::copy_file(kTemplate, scratch.path() / "base.xml");
      const fs::path earlier = scratch.path() / "ResultadoOrvanoExportacionHorarios.xml";
      WriteBytes(earlier, "anterior");
      const Snapshot before = TakeSnapshot(folder);
      const HeldInAnotherProcess horalia([&] { return TakeHold(folder / (std::string(table) + ".DBF"), hold.kind); });
      ASSERT_TRUE(horalia.holding()) << what;

      ExpectRefusedNamingTheTable(ImportarCore(folder, chosen), table, what);
#ifdef BATCH_EXE
      ExpectRefusedNamingTheTable(Batch({"importar", chosen.string(), "--htemp", folder.string()}, scratch.path()),
                                  table, what + ", batch");
#endif
      EXPECT_EQ(Changed(before, TakeSnapshot(folder)), std::vector<std::string>{}) << what;
      EXPECT_EQ(ReadBytes(earlier), "anterior") << what;
    }
  }
}

// A hold on CURSOACAD, which importar only reads, is in the way only when it
// is a writer's: another reader may hold it too.
TEST(TablesInUse, ImportarReadsCursoacadBesideAnotherReader) {
  ScratchFolder scratch;
  const fs::path folder = scratch.path() / "HTEMP";
  SeedGoodFolder(folder);
  const fs::path chosen = scratch.path() / "ExportacionHorarios.xml";
  fs::copy_file(kSchool, chosen);
  const HeldInAnotherProcess reader([&] {
    const int fd = ::open((folder / "CURSOACAD.DBF").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_SH | LOCK_NB) != 0) throw std::runtime_error("no shared hold");
    return fd;
  });
  ASSERT_TRUE(reader.holding());
  const Outcome outcome = ImportarCore(folder, chosen);
  EXPECT_EQ(outcome.exitCode, 0) << outcome;
  const HeldInAnotherProcess writer([&] { return TakeHold(folder / "CURSOACAD.DBF", HoldKind::kPosixLock); });
  ASSERT_TRUE(writer.holding());
  ExpectRefusedNamingTheTable(ImportarCore(folder, chosen), "CURSOACAD", "a writer's lock on CURSOACAD");
}

}  // namespace
}  // namespace hardening
