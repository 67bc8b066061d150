#include "batch/batch_tool.h"

#include <exception>
#include <ostream>

#include "batch/commands.h"
#include "batch/options.h"
#include "session/error_text.h"
#include "version.h"

namespace batch {

int RunBatchTool(const std::vector<std::string>& args, Console& console) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const UsageError& wrong) {
    console.err << wrong.what() << "\n\n" << kUsage;
    return kExitUsage;
  }

  try {
    switch (options.command) {
      case Command::kAyuda:
        console.out << kUsage;
        return kExitOk;
      case Command::kVersion:
        console.out << "transorvano-batch " << TRANSORVANO_VERSION << "\n";
        return kExitOk;
      case Command::kExportar:
        return Exportar(options, console);
      case Command::kImportar:
        return Importar(options, console);
    }
  } catch (const std::exception& error) {
    // The run's own errors and anything else (no memory left, a system
    // refusal): said plainly in Spanish, never a crash.
    console.err << session::ErrorText(error) << "\n";
  }
  return kExitError;
}

}  // namespace batch
