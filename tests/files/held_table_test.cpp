// Holds on tables seen across processes, the way Horalia under Wine, a dBase
// engine or another copy of the converter holds them. POSIX only: the
// Windows holds have tests of their own.
#ifndef _WIN32

#include "files/held_table.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/other_process.h"
#include "common/scratch_folder.h"
#include "text/user_error.h"

namespace {

namespace fs = std::filesystem;
using files::Hold;

const std::string kTable = "PROFT (PROFT.DBF)";

// A byte-range lock of `type` over [start, start + length), taken with `cmd`
// (F_SETLK: a process lock; F_OFD_SETLK: an open-file-description lock).
// Returns the descriptor, which keeps the lock while it is open.
int RangeLock(const fs::path& file, int cmd, short type, off_t start, off_t length) {
  const int fd = ::open(file.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
  if (fd < 0) throw std::runtime_error("open");
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  if (::fcntl(fd, cmd, &range) != 0) throw std::runtime_error("lock");
  return fd;
}

int Flock(const fs::path& file, int operation) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0 || ::flock(fd, operation | LOCK_NB) != 0) throw std::runtime_error("flock");
  return fd;
}

// What the holding process keeps alive: a descriptor (closed only by its
// death) or a hold of ours.
using Kept = std::shared_ptr<void>;
Kept Keep(int fd) { return std::make_shared<int>(fd); }

// How another program may hold a table, and whether each kind of our holds
// must then be refused.
struct OtherHolder {
  const char* name;
  std::function<Kept(const fs::path&)> hold;
  bool refusesShared;
  bool refusesExclusive;
};

std::vector<OtherHolder> OtherHolders() {
  return {
      {"process write lock over the whole file", [](const fs::path& f) { return Keep(RangeLock(f, F_SETLK, F_WRLCK, 0, 0)); },
       true, true},
      {"open-file write lock over the whole file",
       [](const fs::path& f) { return Keep(RangeLock(f, F_OFD_SETLK, F_WRLCK, 0, 0)); }, true, true},
      // Where dBase engines lock a table, far beyond its end.
      {"one-byte write lock at 0xEFFFFFFE",
       [](const fs::path& f) { return Keep(RangeLock(f, F_SETLK, F_WRLCK, 0xEFFFFFFE, 1)); }, true, true},
      {"one-byte read lock at 0xEFFFFFFE",
       [](const fs::path& f) { return Keep(RangeLock(f, F_OFD_SETLK, F_RDLCK, 0xEFFFFFFE, 1)); }, false, true},
      {"exclusive flock", [](const fs::path& f) { return Keep(Flock(f, LOCK_EX)); }, true, true},
      {"shared flock", [](const fs::path& f) { return Keep(Flock(f, LOCK_SH)); }, false, true},
      {"our exclusive hold",
       [](const fs::path& f) {
         auto held = std::make_shared<files::HeldTable>();
         held->Acquire(f, Hold::kExclusive, kTable);
         return Kept(held);
       },
       true, true},
      {"our shared hold",
       [](const fs::path& f) {
         auto held = std::make_shared<files::HeldTable>();
         held->Acquire(f, Hold::kShared, kTable);
         return Kept(held);
       },
       false, true},
  };
}

// The message Acquire throws, or "" when it took the hold.
std::string AcquireMessage(const fs::path& file, Hold hold) {
  try {
    files::HeldTable held;
    EXPECT_TRUE(held.Acquire(file, hold, kTable));
    return "";
  } catch (const UserError& e) {
    return e.what();
  }
}

TEST(HeldTable, SeesEveryWayAnotherProgramHoldsATable) {
  const std::string inUse =
      "La tabla PROFT (PROFT.DBF) está en uso por otro programa. Ciérrelo y vuelva a intentarlo.";
  for (const OtherHolder& other : OtherHolders()) {
    ScratchFolder folder;
    const fs::path table = folder.Write("PROFT.DBF", "tabla");
    HeldInAnotherProcess holder([&] { return other.hold(table); });
    ASSERT_TRUE(holder.holding()) << other.name;
    for (const Hold hold : {Hold::kShared, Hold::kExclusive}) {
      const bool refused = hold == Hold::kShared ? other.refusesShared : other.refusesExclusive;
      const char* kind = hold == Hold::kShared ? "shared" : "exclusive";
      EXPECT_EQ(AcquireMessage(table, hold), refused ? inUse : "") << other.name << ", " << kind;
      EXPECT_EQ(files::HeldByAnotherProgram(table, hold, kTable), refused) << other.name << ", " << kind;
    }
    holder.Kill();  // a holder that dies leaves nothing held
    EXPECT_EQ(AcquireMessage(table, Hold::kExclusive), "") << other.name;
    EXPECT_EQ(ReadBytes(table), "tabla") << other.name;
  }
}

// What another program (Horalia under Wine testing with LockFile, a dBase
// engine, a converter of an older build that only knows flock) sees of our
// holds.
TEST(HeldTable, IsSeenByByteRangeLocksAndByFlock) {
  ScratchFolder folder;
  const fs::path table = folder.Write("PROFT.DBF", "tabla");
  const auto othersCanTake = [&](int cmd, short type, off_t start, off_t length) {
    return ExitCodeInAnotherProcess([&] {
      try {
        ::close(RangeLock(table, cmd, type, start, length));
        return 0;
      } catch (const std::runtime_error&) {
        return 1;
      }
    }) == 0;
  };
  const auto othersCanFlock = [&](int operation) {
    return ExitCodeInAnotherProcess([&] {
      try {
        ::close(Flock(table, operation));
        return 0;
      } catch (const std::runtime_error&) {
        return 1;
      }
    }) == 0;
  };
  {
    files::HeldTable held;
    ASSERT_TRUE(held.Acquire(table, Hold::kExclusive, kTable));
    EXPECT_FALSE(othersCanTake(F_SETLK, F_RDLCK, 0, 1)) << "read lock at the start";
    EXPECT_FALSE(othersCanTake(F_SETLK, F_WRLCK, 0xEFFFFFFE, 1)) << "write lock at 0xEFFFFFFE";
    EXPECT_FALSE(othersCanFlock(LOCK_SH));
  }
  {
    files::HeldTable held;
    ASSERT_TRUE(held.Acquire(table, Hold::kShared, kTable));
    EXPECT_TRUE(othersCanTake(F_SETLK, F_RDLCK, 0, 1)) << "readers share a table";
    EXPECT_FALSE(othersCanTake(F_SETLK, F_WRLCK, 0xEFFFFFFE, 1)) << "write lock at 0xEFFFFFFE";
    EXPECT_TRUE(othersCanFlock(LOCK_SH));
    EXPECT_FALSE(othersCanFlock(LOCK_EX));
  }
  EXPECT_TRUE(othersCanTake(F_SETLK, F_WRLCK, 0, 0)) << "released";
}

// A table the user may only read is still held, against readers too. The
// holder runs as an ordinary user where the tests run as root, who may write
// any file.
TEST(HeldTable, HoldsAReadOnlyTableAsWellAsItCan) {
  ScratchFolder folder;
  const fs::path table = folder.Write("PROFT.DBF", "tabla");
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(table, fs::perms::owner_read | fs::perms::others_read);
  HeldInAnotherProcess holder([&] {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      throw std::runtime_error("cannot become an ordinary user");
    }
    auto held = std::make_shared<files::HeldTable>();
    if (!held->Acquire(table, Hold::kExclusive, kTable) || held->ReadAll() != "tabla") {
      throw std::runtime_error("not held");
    }
    return held;
  });
  ASSERT_TRUE(holder.holding());
  EXPECT_TRUE(files::HeldByAnotherProgram(table, Hold::kShared, kTable));
  EXPECT_TRUE(files::HeldByAnotherProgram(table, Hold::kExclusive, kTable));
}

TEST(HeldTable, RefusesWhatIsNotATableFileAtOnce) {
  ScratchFolder folder;
  const fs::path fifo = folder.path() / "SOLUC.DBF";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder.path() / "AULAT.DBF");
  const struct {
    const char* name;
    fs::path file;
    std::string message;
  } cases[] = {
      {"named pipe", fifo,
       "La tabla PROFT (PROFT.DBF) no es una tabla dBase: no es un archivo normal (es una tubería, un "
       "dispositivo o algo parecido)."},
      {"folder", folder.path() / "AULAT.DBF",
       "La tabla PROFT (PROFT.DBF) no es una tabla dBase: es una carpeta, no un archivo."},
  };
  for (const auto& c : cases) {
    for (const Hold hold : {Hold::kShared, Hold::kExclusive}) {
      // In a child with a deadline: a blocking open of the pipe would never return.
      const int code = ExitCodeInAnotherProcess([&] {
        ::alarm(10);
        bool acquireRefused = AcquireMessage(c.file, hold) == c.message;
        bool checkRefused = false;
        try {
          files::HeldByAnotherProgram(c.file, hold, kTable);
        } catch (const UserError& e) {
          checkRefused = e.what() == c.message;
        }
        return acquireRefused && checkRefused ? 0 : 1;
      });
      EXPECT_EQ(code, 0) << c.name << (code == -1 ? ": still waiting after 10 s" : ": wrong answer");
    }
  }
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"AULAT.DBF", "SOLUC.DBF"}));
}

TEST(HeldTable, AMissingTableIsNeitherHeldNorAnError) {
  ScratchFolder folder;
  files::HeldTable held;
  EXPECT_FALSE(held.Acquire(folder.path() / "PROFT.DBF", Hold::kShared, kTable));
  EXPECT_FALSE(held.held());
  EXPECT_FALSE(files::HeldByAnotherProgram(folder.path() / "PROFT.DBF", Hold::kExclusive, kTable));
}

TEST(HeldTable, ReplacesTheHeldFileAndEndsTheHold) {
  ScratchFolder folder;
  const fs::path table = folder.Write("PROFT.DBF", "antes");
  files::HeldTable held;
  ASSERT_TRUE(held.Acquire(table, Hold::kExclusive, kTable));
  EXPECT_EQ(held.ReadAll(), "antes");
  held.Replace("después");
  EXPECT_FALSE(held.held());
  EXPECT_EQ(ReadBytes(table), "después");
  EXPECT_FALSE(files::HeldByAnotherProgram(table, Hold::kExclusive, kTable));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"PROFT.DBF"}));
}

// Old tables are deleted before new ones are written; one that another
// program holds stays, so that its holder's work does not go to a file nobody
// sees, and a pipe or a folder is not ours to delete.
TEST(RemoveUnlessHeld, DeletesOnlyAFileNobodyHolds) {
  ScratchFolder folder;
  const fs::path free = folder.Write("AULAT.DBF", "libre");
  const fs::path held = folder.Write("PROFT.DBF", "de otro");
  const fs::path fifo = folder.path() / "SOLUC.DBF";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  HeldInAnotherProcess holder([&] { return Keep(RangeLock(held, F_OFD_SETLK, F_RDLCK, 0xEFFFFFFE, 1)); });
  ASSERT_TRUE(holder.holding());

  EXPECT_TRUE(files::RemoveUnlessHeld(free));
  EXPECT_FALSE(files::RemoveUnlessHeld(held));
  EXPECT_FALSE(files::RemoveUnlessHeld(fifo));
  EXPECT_TRUE(files::RemoveUnlessHeld(folder.path() / "ASIGT.DBF")) << "never there";
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"PROFT.DBF", "SOLUC.DBF"}));
}

}  // namespace

#endif  // !_WIN32
