// transorvano-batch: the converter without windows, for scripts and servers.
#include "batch/batch_tool.h"
#include "batch/system_console.h"

namespace {

int RunWithSystemConsole(int argc, char** argv) {
  batch::SystemConsole system;
  return batch::RunBatchTool(batch::CommandLineArguments(argc, argv), system.console());
}

}  // namespace

#ifdef _WIN32
// The wide entry point: the narrow one would get its arguments in the ANSI
// code page, where most names outside Western Europe cannot be written.
int wmain(int, wchar_t**) { return RunWithSystemConsole(0, nullptr); }
#else
int main(int argc, char** argv) { return RunWithSystemConsole(argc, argv); }
#endif
