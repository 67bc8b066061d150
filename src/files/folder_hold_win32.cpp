#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "files/folder_hold.h"
#include "files/win32_handle.h"

namespace files {

namespace fs = std::filesystem;
using internal::Handle;

namespace {

[[noreturn]] void Refuse(FolderRefusal refusal, DWORD error) {
  throw FolderHoldRefused(refusal, std::error_code(static_cast<int>(error), std::system_category()));
}

FolderRefusal RefusalToOpen(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return FolderRefusal::kMissing;
    case ERROR_DIRECTORY: return FolderRefusal::kNotAFolder;
    case ERROR_ACCESS_DENIED: return FolderRefusal::kNotReadable;
    default: return FolderRefusal::kCannotOpen;
  }
}

// The folder as one name whatever way it was written: absolute, without "."
// and "..", in capitals (Windows names ignore case).
std::wstring NormalisedName(const fs::path& folder) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) full = fs::absolute(folder, ec).lexically_normal();
  std::wstring name = full.native();
  while (name.size() > 3 && (name.back() == L'\\' || name.back() == L'/')) name.pop_back();
  if (!name.empty()) ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

// A kernel object's name cannot hold a backslash and is limited in length:
// the folder's name goes in as a 64-bit FNV-1a hash.
std::wstring HoldName(const fs::path& folder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const wchar_t c : NormalisedName(folder)) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t hex[17];
  std::swprintf(hex, 17, L"%016llx", static_cast<unsigned long long>(hash));
  return L"Global\\TransOrvanoSeneca.CarpetaDeTrabajo." + std::wstring(hex);
}

// Whether a file can be created in the folder. Trying is the one test that
// answers for every reason it could not: the folder's permissions, a
// read-only disk or a share without write access; the read-only attribute of
// a folder, which Windows ignores for files inside it, does not.
void RequireWritable(const fs::path& folder) {
  const fs::path probe = folder / (L".transorvano-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp");
  Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    Refuse(error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? FolderRefusal::kReadOnly
                                                                         : FolderRefusal::kCannotHold,
           error);
  }
}

}  // namespace

// The hold is a named mutex whose name comes from the folder's full name: it
// exists while a holder keeps its handle, and Windows closes that handle when
// the process ends, however it ends. Only its existence counts, not who owns
// it, so the thread that ends the hold need not be the one that took it. A
// handle on the folder itself with a share mode that refuses others would
// work too, but it would also stop Horalia and the Explorer from listing or
// renaming the folder while a conversion runs.
FolderHold::FolderHold(const fs::path& folder, bool mustBeWritable) {
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    Refuse(RefusalToOpen(error), error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) Refuse(FolderRefusal::kNotAFolder, ERROR_DIRECTORY);
  {
    Handle listing(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!listing.valid()) {
      const DWORD error = ::GetLastError();
      Refuse(RefusalToOpen(error), error);
    }
  }
  if (mustBeWritable) RequireWritable(folder);

  Handle mutex(::CreateMutexW(nullptr, FALSE, HoldName(folder).c_str()));
  const DWORD error = ::GetLastError();
  // Another user's run has it too: its mutex exists but is not ours to open.
  if (error == ERROR_ALREADY_EXISTS || (!mutex.valid() && error == ERROR_ACCESS_DENIED)) {
    Refuse(FolderRefusal::kInUse, error);
  }
  if (!mutex.valid()) Refuse(FolderRefusal::kCannotHold, error);
  handle_ = mutex.Release();
}

FolderHold::~FolderHold() {
  if (handle_ != nullptr) ::CloseHandle(handle_);  // the last handle gone, the name is free
}

}  // namespace files
