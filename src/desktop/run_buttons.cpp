/*
 * Each button resets the forced-exit flag, asks the window for a file, runs, then reports. A
 * launch with two parameters counts as hosted. There, a cancelled choice stores the button's
 * cancel code in CodigoResultado and closes the window, and a finished run closes it once the
 * messages are shown.
 */
#include "desktop/run_buttons.h"

#include <optional>

#include "export/horalia_to_seneca.h"
#include "export/problem_list.h"
#include "import/seneca_to_horalia.h"
#include "session/program_state.h"

namespace desktop {

namespace {

// The codes Horalia reads when the user of a hosted launch leaves the file
// dialog without a file, as each run has always left them.
constexpr int kExportarCancelled = -1;
constexpr int kImportarCancelled = 0;

bool HostedLaunch(const ProgramState& state) { return state.NumParametros == 2; }

}  // namespace

void RunButtons::Exportar() {
  // Cleared so that a forced exit from an earlier run does not change this run's end message;
  // NoteForcedExit sets it again during the run.
  forcedExit_ = false;
  if (!FileChosen(kExportarCancelled)) return;
  import::RunSenecaToHoralia(state_);
  EndOfRun("Proceso finalizado");
}

void RunButtons::Importar(const std::filesystem::path& templateFile) {
  forcedExit_ = false;
  if (!FileChosen(kImportarCancelled)) return;
  const exporting::ExportSummary summary = exporting::RunHoraliaToSeneca(state_, templateFile);
  const std::optional<std::string> listWarning = exporting::KeepProblemListBeside(summary);
  // No problem-list warning becomes the empty text, which EndOfRun does not show.
  EndOfRun(exporting::EndOfRunMessage(summary), listWarning.value_or(""));
}

bool RunButtons::FileChosen(int codeWhenCancelled) {
  if (window_.ChooseExistingFile()) return true;
  if (HostedLaunch(state_)) {
    state_.CodigoResultado = codeWhenCancelled;
    window_.CloseWindow();
  }
  return false;
}

void RunButtons::EndOfRun(const std::string& message, const std::string& warning) {
  window_.ShowEndOfRun(message, forcedExit_);
  if (!warning.empty()) window_.ShowWarning(warning);
  if (HostedLaunch(state_)) window_.CloseWindow();
}

}  // namespace desktop
