// How the files layer meets Windows: share modes and LockFileEx holds,
// MoveFileExW replacement, names outside any ANSI code page, and the Spanish
// words for GetLastError codes. A second handle in this same process stands
// for another program: Windows checks share modes and byte-range locks per
// handle.
#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include "common/scratch_folder.h"
#include "files/file_io.h"
#include "files/folder_hold.h"
#include "files/held_table.h"
#include "text/user_error.h"

namespace {

namespace fs = std::filesystem;
using files::Hold;

const std::string kTable = "PROFT (PROFT.DBF)";
// The full text of the UserError that Acquire throws when the table is held elsewhere; it embeds
// kTable, the name passed to each Acquire here.
const std::string kInUse = "La tabla PROFT (PROFT.DBF) está en uso por otro programa. Ciérrelo y vuelva a intentarlo.";

// A second handle opened with the given access and share mode, standing for another program. It
// closes the handle on destruction only when CreateFileW succeeded, and open() then tells whether
// Windows let it in.
struct OtherHandle {
  explicit OtherHandle(const fs::path& file, DWORD access, DWORD share)
      : handle(::CreateFileW(file.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherHandle() {
    if (open()) ::CloseHandle(handle);
  }
  bool open() const { return handle != INVALID_HANDLE_VALUE; }
  HANDLE handle;
};

// Gives "" when Acquire took the hold, and otherwise the UserError's text, so a test can compare
// refusals by their message. Each call makes its own local HeldTable.
std::string AcquireMessage(const fs::path& file, Hold hold) {
  try {
    files::HeldTable held;
    EXPECT_TRUE(held.Acquire(file, hold, kTable));
    return "";
  } catch (const UserError& e) {
    return e.what();
  }
}

TEST(WindowsHolds, ShareModesKeepOthersOutAndAreSeen) {
  ScratchFolder folder;
  const fs::path table = folder.Write("PROFT.DBF", "tabla");
  {
    files::HeldTable held;
    ASSERT_TRUE(held.Acquire(table, Hold::kExclusive, kTable));
    // The reader shares both read and write, yet it is still refused with ERROR_SHARING_VIOLATION
    // while our exclusive hold is in place.
    OtherHandle reader(table, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(reader.open());
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  {
    files::HeldTable held;
    ASSERT_TRUE(held.Acquire(table, Hold::kShared, kTable));
    // A shared hold admits a second shared hold but refuses an exclusive one, and it refuses a
    // handle that asks for write access.
    EXPECT_EQ(AcquireMessage(table, Hold::kShared), "") << "readers share a table";
    EXPECT_EQ(AcquireMessage(table, Hold::kExclusive), kInUse);
    OtherHandle writer(table, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(writer.open());
  }
  {
    // A dBase engine holding the table with share mode 0.
    OtherHandle engine(table, GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(engine.open());
    // With the engine's handle open and sharing nothing, even a shared hold is refused, and
    // HeldByAnotherProgram must report the same.
    EXPECT_EQ(AcquireMessage(table, Hold::kShared), kInUse);
    EXPECT_TRUE(files::HeldByAnotherProgram(table, Hold::kShared, kTable));
  }
  // The engine's handle is closed at the end of its block, so nothing holds the table any more and
  // its bytes are unchanged.
  EXPECT_FALSE(files::HeldByAnotherProgram(table, Hold::kExclusive, kTable));
  EXPECT_EQ(ReadBytes(table), "tabla");
}

// A program that shares the file but locks a record region, as dBase engines
// do far beyond the end of the file.
TEST(WindowsHolds, ByteRangeLocksAreSeen) {
  ScratchFolder folder;
  const fs::path table = folder.Write("PROFT.DBF", "tabla");
  OtherHandle engine(table, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(engine.open());
  OVERLAPPED at{};
  at.Offset = 0xEFFFFFFE;
  // Locks one byte at offset 0xEFFFFFFE (high offset part 0, length 1, high length 0).
  // LOCKFILE_FAIL_IMMEDIATELY makes the call fail instead of waiting. The handle shares read and
  // write, so only the lock can cause the refusal that follows.
  ASSERT_TRUE(::LockFileEx(engine.handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  EXPECT_EQ(AcquireMessage(table, Hold::kShared), kInUse);
  EXPECT_TRUE(files::HeldByAnotherProgram(table, Hold::kShared, kTable));
  // The unlock must name the same range that was locked. Once it is gone, a shared hold succeeds
  // while the handle stays open.
  ASSERT_TRUE(::UnlockFileEx(engine.handle, 0, 1, 0, &at));
  EXPECT_EQ(AcquireMessage(table, Hold::kShared), "");
}

TEST(WindowsReplace, MovesTheNewFileOverTheOldOneAndLeavesNoTemporary) {
  ScratchFolder folder;
  const fs::path target = folder.Write("ResultadoOrvanoCentro.xml", "antes");
  files::ReplaceAtomically(target, "después");
  EXPECT_EQ(ReadBytes(target), "después");
  {
    // Open without sharing deletion: Windows refuses to replace it.
    OtherHandle reader(target, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.open());
    try {
      files::ReplaceAtomically(target, "otra vez");
      ADD_FAILURE() << "replaced a file open elsewhere";
    } catch (const std::system_error& e) {
      const std::string words = files::SystemErrorText(e.code());
      // Either a sharing violation or a denied access is accepted as the refusal.
      EXPECT_TRUE(words == "está en uso por otro programa" || words.starts_with("no hay permiso")) << words;
    }
  }
  // The failed replacement must leave the earlier contents, and no temporary file next to the
  // target.
  EXPECT_EQ(ReadBytes(target), "después");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"ResultadoOrvanoCentro.xml"}));
}

TEST(WindowsNames, ANameOutsideTheAnsiCodePageIsReadWrittenAndHeld) {
  ScratchFolder folder;
  const fs::path document = folder.path() / files::PathFromText("\xC5\x81\xC3\xB3" "d\xC5\xBA.xml");  // Łódź.xml
  files::ReplaceAtomically(document, "<SERVICIO/>");
  EXPECT_EQ(files::ReadWholeFile(document), "<SERVICIO/>");
  files::HeldTable held;
  // The table name given for messages is the same non-ANSI text, without the extension.
  EXPECT_TRUE(held.Acquire(document, Hold::kExclusive, "\xC5\x81\xC3\xB3" "d\xC5\xBA"));
  EXPECT_EQ(held.ReadAll(), "<SERVICIO/>");
}

TEST(WindowsNames, DevicesAndFoldersAreNotRead) {
  ScratchFolder folder;
  const struct {
    const char* name;
    fs::path file;
    const char* words;
  } cases[] = {
      {"device", L"NUL", "no es un archivo normal (es una tubería, un dispositivo o algo parecido)"},
      {"folder", folder.path(), "es una carpeta, no un archivo"},
  };
  for (const auto& c : cases) {
    try {
      files::ReadWholeFile(c.file);
      ADD_FAILURE() << c.name << ": read";
    } catch (const std::system_error& e) {
      EXPECT_EQ(files::SystemErrorText(e.code()), c.words) << c.name;
    }
  }
}

TEST(WindowsErrors, GetLastErrorCodesInSpanish) {
  const struct {
    const char* name;
    DWORD code;
    const char* words;
  } cases[] = {
      {"file not found", ERROR_FILE_NOT_FOUND, "no existe"},
      {"path not found", ERROR_PATH_NOT_FOUND, "no existe"},
      {"access denied", ERROR_ACCESS_DENIED,
       "no hay permiso (la carpeta o el archivo es de solo lectura o de otro usuario)"},
      {"sharing violation", ERROR_SHARING_VIOLATION, "está en uso por otro programa"},
      {"lock violation", ERROR_LOCK_VIOLATION, "está en uso por otro programa"},
      {"disk full", ERROR_DISK_FULL, "no queda espacio en el disco"},
      {"write protect", ERROR_WRITE_PROTECT, "el disco es de solo lectura"},
      {"name too long", ERROR_FILENAME_EXCED_RANGE, "la ruta es demasiado larga"},
      {"not a folder", ERROR_DIRECTORY, "el nombre de la carpeta no es válido"},
      // FormatMessage would answer in Windows' own language.
      {"unknown", 54321, "error del sistema 54321"},
  };
  for (const auto& c : cases) {
    // GetLastError values are wrapped in system_category, as the files layer receives them.
    EXPECT_EQ(files::SystemErrorText(std::error_code(static_cast<int>(c.code), std::system_category())), c.words)
        << c.name;
  }
}

TEST(WindowsFolderHold, ASecondHoldOnTheSameFolderIsRefusedHoweverItIsWritten) {
  ScratchFolder folder;
  const fs::path other = folder.path() / "HTEMP";
  fs::create_directory(other);
  auto first = std::make_unique<files::FolderHold>(other, true);
  try {
    // Windows compares names without regard to case. Lowercasing the path and adding a trailing
    // backslash checks that the refusal does not depend on how the folder is spelled.
    std::wstring spelled = other.native();
    for (wchar_t& c : spelled) c = static_cast<wchar_t>(::towlower(c));
    files::FolderHold second(fs::path(spelled + L"\\"), false);
    ADD_FAILURE() << "held twice";
  } catch (const files::FolderHoldRefused& e) {
    EXPECT_EQ(e.refusal(), files::FolderRefusal::kInUse);
  }
  files::FolderHold elsewhere(folder.path(), true);  // another folder is free
  // Destroying the first hold frees the folder, so a new hold on it must now succeed.
  first.reset();
  EXPECT_NO_THROW(files::FolderHold again(other, true));
  EXPECT_EQ(EntriesOf(other), std::vector<std::string>{}) << "the write test leaves nothing";
}

}  // namespace

#endif  // _WIN32
