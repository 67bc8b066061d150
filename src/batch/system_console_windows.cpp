#include <windows.h>
#include <shellapi.h>

#include <istream>
#include <ostream>
#include <streambuf>

#include "batch/system_console.h"

namespace batch {
namespace {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// How many leading bytes of `bytes` are whole UTF-8 characters: a character
// split between two writes waits for the rest of its bytes.
std::size_t WholeCharacters(std::string_view bytes) {
  std::size_t end = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) end = bytes.size() - back;
    break;
  }
  return end;
}

// Output to a standard handle: wide console calls for a console, the UTF-8
// bytes themselves for anything else. Written out at every flush; the streams
// built on it flush after each output operation, so output and error
// messages keep their order on a console.
class OutputBuffer : public std::streambuf {
 public:
  explicit OutputBuffer(DWORD which) : handle_(GetStdHandle(which)), console_(IsConsole(handle_)) {}
  ~OutputBuffer() override { WriteOut(pending_.size()); }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override { return WriteOut(WholeCharacters(pending_)) ? 0 : -1; }

 private:
  bool WriteOut(std::size_t length) {
    if (length == 0) return true;
    bool written = true;
    if (console_) {
      const std::wstring wide = Widen(std::string_view(pending_).substr(0, length));
      DWORD done = 0;
      written = WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr) != 0;
    } else if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      DWORD done = 0;
      written = WriteFile(handle_, pending_.data(), static_cast<DWORD>(length), &done, nullptr) != 0;
    }
    pending_.erase(0, length);
    return written;
  }

  HANDLE handle_;
  bool console_;
  std::string pending_;
};

// Input from the standard input: lines typed at a console, read wide and
// passed on as UTF-8 with "\n" line ends; the bytes themselves from a pipe or
// a file.
class InputBuffer : public std::streambuf {
 public:
  InputBuffer() : handle_(GetStdHandle(STD_INPUT_HANDLE)), console_(IsConsole(handle_)) {}
  bool console() const { return console_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!Fill()) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  bool Fill() {
    buffer_.clear();
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return false;
    if (console_) {
      wchar_t wide[1024];
      DWORD read = 0;
      if (!ReadConsoleW(handle_, wide, 1024, &read, nullptr) || read == 0) return false;
      for (const char c : Narrow(std::wstring_view(wide, read))) {
        if (c != '\r') buffer_ += c;
      }
      return !buffer_.empty() || Fill();
    }
    char bytes[4096];
    DWORD read = 0;
    if (!ReadFile(handle_, bytes, sizeof bytes, &read, nullptr) || read == 0) return false;
    buffer_.assign(bytes, read);
    return true;
  }

  HANDLE handle_;
  bool console_;
  std::string buffer_;
};

}  // namespace

struct SystemConsole::Streams {
  InputBuffer inBuffer;
  OutputBuffer outBuffer{STD_OUTPUT_HANDLE};
  OutputBuffer errBuffer{STD_ERROR_HANDLE};
  std::istream in{&inBuffer};
  std::ostream out{&outBuffer};
  std::ostream err{&errBuffer};
};

SystemConsole::SystemConsole() : streams_(std::make_unique<Streams>()) {
  streams_->out.setf(std::ios::unitbuf);
  streams_->err.setf(std::ios::unitbuf);
  console_ = std::make_unique<Console>(
      Console{streams_->in, streams_->out, streams_->err, streams_->inBuffer.console()});
}

SystemConsole::~SystemConsole() = default;

std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace batch
