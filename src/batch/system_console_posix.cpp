/*
 * On Linux and macOS the Console is made of the standard iostreams as they stand, and it is
 * interactive when standard input is a terminal.
 */
#include <unistd.h>

#include <iostream>

#include "batch/system_console.h"

namespace batch {

struct SystemConsole::Streams {};

SystemConsole::SystemConsole()
    : console_(std::make_unique<Console>(Console{std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1})) {}

SystemConsole::~SystemConsole() = default;

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace batch
