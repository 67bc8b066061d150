// Under Wine, the converter's Windows build and Linux programs (Horalia's
// helpers, a dBase engine, the converter's Linux build) work on the same
// tables. Share modes stay inside Wine, but byte-range locks are Linux locks
// both ways: a Linux program's lock must stop our holds, and our holds must
// stop a Linux program's lock. The Linux program here is a short Python
// script started through Wine, which runs Linux programs as they are. Skipped
// on Windows itself.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/scratch_folder.h"
#include "files/file_io.h"
#include "files/held_table.h"
#include "text/user_error.h"

namespace {

namespace fs = std::filesystem;
using files::Hold;

const fs::path kPython = L"Z:\\usr\\bin\\python3";

// hold TABLE READY DONE: locks one byte at 0xEFFFFFFE, as a dBase engine
// locks a table, says so by creating READY, and keeps the lock until DONE
// appears (a minute at most).
// test TABLE ANSWER: writes to ANSWER whether a write lock over the whole
// table would be refused ("en uso") or not ("libre").
constexpr const char* kScript = R"(import fcntl, os, sys, time
what, table = sys.argv[1], sys.argv[2]
fd = os.open(table, os.O_RDWR)
if what == 'hold':
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 0xEFFFFFFE)
    open(sys.argv[3], 'w').close()
    deadline = time.time() + 60
    while not os.path.exists(sys.argv[4]) and time.time() < deadline:
        time.sleep(0.02)
else:
    try:
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        answer = 'libre'
    except OSError:
        answer = 'en uso'
    with open(sys.argv[3] + '.tmp', 'w') as f:
        f.write(answer)
    os.rename(sys.argv[3] + '.tmp', sys.argv[3])
)";

bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The Linux name of a file, for the Linux program.
std::string LinuxName(const fs::path& file) {
  using UnixFileName = char* (*)(LPCWSTR);
  const auto unixFileName =
      reinterpret_cast<UnixFileName>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (unixFileName == nullptr) return {};
  char* name = unixFileName(file.c_str());
  if (name == nullptr) return {};
  std::string result(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

// Starts the script; Wine gives no handle for a Linux process, so the test
// follows it through the files it creates.
void StartNeighbour(const fs::path& script, const std::vector<fs::path>& args, const std::string& what) {
  std::string command = "python3 " + LinuxName(script) + " " + what;
  for (const fs::path& arg : args) command += " " + LinuxName(arg);
  std::wstring wide(command.begin(), command.end());  // scratch paths are ASCII
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(::CreateProcessW(kPython.c_str(), wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &started))
      << ::GetLastError();
  if (started.hProcess != nullptr) ::CloseHandle(started.hProcess);
  if (started.hThread != nullptr) ::CloseHandle(started.hThread);
}

template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class WineNeighbour : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderWine()) GTEST_SKIP() << "only under Wine";
    if (!fs::exists(kPython)) GTEST_SKIP() << "no python3 beside Wine";
    table_ = folder_.Write("PROFT.DBF", "tabla");
    script_ = folder_.Write("vecino.py", kScript);
  }

  ScratchFolder folder_;
  fs::path table_, script_;
};

TEST_F(WineNeighbour, ALinuxProgramsLockStopsOurHolds) {
  const fs::path ready = folder_.path() / "listo", done = folder_.path() / "fin";
  StartNeighbour(script_, {table_, ready, done}, "hold");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(ready); })) << "the Linux program never took its lock";

  for (const Hold hold : {Hold::kShared, Hold::kExclusive}) {
    EXPECT_TRUE(files::HeldByAnotherProgram(table_, hold, "PROFT"));
    files::HeldTable held;
    try {
      held.Acquire(table_, hold, "PROFT");
      ADD_FAILURE() << "held under a Linux program's lock";
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()), "La tabla PROFT está en uso por otro programa. Ciérrelo y vuelva a intentarlo.");
    }
  }

  WriteBytes(done, "");
  EXPECT_TRUE(WaitUntil([&] { return !files::HeldByAnotherProgram(table_, Hold::kExclusive, "PROFT"); }))
      << "still held after the Linux program ended";
}

TEST_F(WineNeighbour, OurHoldsStopALinuxProgramsLock) {
  const struct {
    const char* name;
    Hold hold;
  } cases[] = {{"shared", Hold::kShared}, {"exclusive", Hold::kExclusive}};
  int n = 0;
  for (const auto& c : cases) {
    const fs::path answer = folder_.path() / ("respuesta" + std::to_string(n++));
    files::HeldTable held;
    ASSERT_TRUE(held.Acquire(table_, c.hold, "PROFT")) << c.name;
    StartNeighbour(script_, {table_, answer}, "test");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(answer); })) << c.name << ": no answer from the Linux program";
    EXPECT_EQ(ReadBytes(answer), "en uso") << c.name;
  }
}

}  // namespace

#endif  // _WIN32
