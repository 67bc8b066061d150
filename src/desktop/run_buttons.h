// The two runs as the desktop windows start them: the file dialog first, a
// cancelled dialog ending a hosted launch with its own code, the run, then
// "Proceso finalizado" (with what importar could not carry) and, in a hosted
// launch, the window closed so that Horalia reads its code. Both desktop
// programs lend their window through RunWindow, so the flow, the codes and
// the messages are the same in both.
#pragma once

#include <filesystem>
#include <string>

class ProgramState;

namespace desktop {

// What a desktop window lends to the runs of its two buttons.
class RunWindow {
 public:
  virtual ~RunWindow() = default;
  // The file dialog OpenDialogXML, then the test of the chosen file. False
  // when no file exists at ArchivoXML (the user has already been told).
  virtual bool ChooseExistingFile() = 0;
  // The end-of-run message; `closingItself` after a forced exit, when the
  // message must not wait for a user who has already left.
  virtual void ShowEndOfRun(const std::string& message, bool closingItself) = 0;
  // A further message the user must read before going on.
  virtual void ShowWarning(const std::string& message) = 0;
  // Closes the main window (a hosted launch ends with its run).
  virtual void CloseWindow() = 0;
};

class RunButtons {
 public:
  RunButtons(ProgramState& state, RunWindow& window) : state_(state), window_(window) {}

  // "Transformar de Séneca a Horalia".
  void Exportar();
  // "Transformar de Horalia a Séneca", on the template `templateFile`.
  void Importar(const std::filesystem::path& templateFile);
  // The course dialog's forced exit closed the window during the run.
  void NoteForcedExit() { forcedExit_ = true; }

 private:
  // The dialog and the file test; when they fail in a hosted launch, the
  // window closes with `codeWhenCancelled` for Horalia.
  bool FileChosen(int codeWhenCancelled);
  void EndOfRun(const std::string& message, const std::string& warning = {});

  ProgramState& state_;
  RunWindow& window_;
  bool forcedExit_ = false;
};

}  // namespace desktop
