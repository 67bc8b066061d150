// The batch tool's own standard streams as a Console, and its arguments as
// UTF-8 text. On Windows a console window is written with the wide-character
// console calls, so Spanish text comes out intact whatever the console's code
// page (narrow output in UTF-8 comes out garbled there, even after choosing
// code page 65001); through pipes and files the UTF-8 bytes pass unchanged.
// Answers typed at a console are read the same wide way. The arguments come
// from the wide command line, so a file named "Łódź.xml" can be opened. On
// Linux and macOS the streams and the arguments are UTF-8 as they stand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "batch/console.h"

namespace batch {

class SystemConsole {
 public:
  SystemConsole();
  ~SystemConsole();
  SystemConsole(const SystemConsole&) = delete;
  SystemConsole& operator=(const SystemConsole&) = delete;

  Console& console() { return *console_; }

 private:
  struct Streams;
  std::unique_ptr<Streams> streams_;
  std::unique_ptr<Console> console_;
};

// The arguments after the program name, as UTF-8. `argc` and `argv` are
// main's; on Windows they are not used, the wide command line is read instead.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace batch
