/*
 * The main window builds its controls from the form description and wires the buttons to the two
 * runs. It also drives a hosted launch. FormCreate, called from the constructor, embeds the window
 * and sets NumParametros to 2. The first setVisible then runs FormShow, which may start a run
 * before the window appears. Closing writes the outcome code to Horalia.ini and asks the program
 * to end; the end is deferred while a handler is still running. Runs reach the window through
 * FrontEnd and RunWindow for the course dialog, messages, the hourglass and the forced exit.
 */
#include "app/tmform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <string>

#include "app/form_widgets.h"
#include "app/help.h"
#include "app/messages.h"
#include "host/settings_file.h"
#include "session/chosen_file.h"
#include "app/control_cursos.h"
#include "forms/main_window_form.h"
#include "tables/working_folder.h"

namespace app {
namespace {

std::filesystem::path LocalPath(const QString& path) {
  // encodeName and decodeName use the local file-name encoding, so non-ASCII paths survive the
  // conversion both ways.
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromLocalPath(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The arrow instead of the run's hourglass while a window waits for the user.
class ArrowCursor {
 public:
  // The arrow is pushed on top of Qt's override-cursor stack, and the destructor pops it, so any
  // hourglass underneath comes back.
  ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
  ArrowCursor(const ArrowCursor&) = delete;
  ArrowCursor& operator=(const ArrowCursor&) = delete;
};

}  // namespace

TMFormSetup TMFormSetup::ForThisProgram(host::Parameters params) {
  TMFormSetup setup;
  setup.Params = std::move(params);
  setup.ProgramFolder = QCoreApplication::applicationDirPath();
  setup.WorkingFolder = tables::ResolveWindowsPath(tables::kWorkingFolder);
  setup.SenecaFolder = FromLocalPath(tables::ResolveWindowsPath(tables::kSenecaFolder));
  return setup;
}

TMForm::TMForm(TMFormSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      setup_(std::move(setup)),
      state_(setup_.WorkingFolder, *this) {
  setObjectName(TextOf(forms::mform::MForm.Name));
  BuildControls();
  // This runs before any showing, so embedding and NumParametros are settled before setVisible
  // calls FormShow.
  FormCreate();
}

TMForm::~TMForm() {
  while (hourglass_ > 0) SetHourglass(false);
}

void TMForm::BuildControls() {
  namespace f = forms::mform;
  setWindowTitle(TextOf(f::MForm.Caption));
  setFont(FontOf(f::MForm.Type));
  setFixedSize(f::MForm.ClientWidth, f::MForm.ClientHeight);

  Draw3D2 = MakePanel(this, f::Draw3D2);
  Label3 = MakeLabel(Draw3D2, f::Label3);
  BExportar = MakeButton(Draw3D2, f::BExportar);
  Draw3D3 = MakePanel(this, f::Draw3D3);
  Label4 = MakeLabel(Draw3D3, f::Label4);
  BImportar = MakeButton(Draw3D3, f::BImportar);
  Draw3D1 = MakePanel(this, f::Draw3D1);
  Label1 = MakeLabel(Draw3D1, f::Label1);
  BClose = MakeButton(Draw3D1, f::BClose);
  Button1 = MakeButton(Draw3D1, f::Button1);

  connect(BExportar, &QPushButton::clicked, this, [this] { BExportarClick(); });
  connect(BImportar, &QPushButton::clicked, this, [this] { BImportarClick(); });
  connect(BClose, &QPushButton::clicked, this, [this] { close(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // F1 opens the form's own help context, while Button1 opens the table of contents.
  connect(f1, &QShortcut::activated, this, [this] { ShowHelp(this, f::MForm.HelpContext); });

  OpenDialogXML = new QFileDialog(this, TextOf(f::OpenDialogXML.Title), setup_.SenecaFolder,
                                  TextOf(f::OpenDialogXML.Pattern));
  OpenDialogXML->setObjectName(QStringLiteral("OpenDialogXML"));
  // Qt's own dialog is used, so its texts come from the translations that UseSpanish loads.
  OpenDialogXML->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialogXML->setAcceptMode(QFileDialog::AcceptOpen);
  // The runs test for the file themselves ("No existe archivo").
  OpenDialogXML->setFileMode(QFileDialog::AnyFile);
  // This suffix is appended when a typed name has none.
  OpenDialogXML->setDefaultSuffix(TextOf(f::OpenDialogXML.DefaultExtension));
}

QString TMForm::SettingsFilePath() const { return QDir(setup_.ProgramFolder).filePath(kSettingsFile); }

void TMForm::FormCreate() {
  state_.CodigoResultado = 0;
  if (!host::IsHostedLaunch(setup_.Params)) return;
  RunReportingErrors(this, [this] {
    const std::uint32_t hostWindow = host::ParseHostHandle(setup_.Params[1]);
    // If parsing or embedding throws, the error is reported and NumParametros is not set to 2.
    embedded_ = embedding_.Embed(*this, hostWindow) == HostEmbedding::Result::Embedded;
    // Where the window cannot go inside the host's, the launch is still
    // Horalia's: it waits for the outcome code all the same.
    state_.NumParametros = 2;
  });
}

void TMForm::setVisible(bool visible) {
  // Hiding, and every showing after the first, goes straight to QWidget; only the first showing
  // takes the path below.
  if (!visible || shownOnce_) {
    QWidget::setVisible(visible);
    return;
  }
  shownOnce_ = true;
  if (!embedded_ && parentWidget() == nullptr) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  FormShow();
  // A run that found no file, completed a hosted launch or was forced out
  // has closed the window already: the program ends without showing it.
  if (!closed_) QWidget::setVisible(true);
}

void TMForm::FormShow() {
  if (!host::IsHostedLaunch(setup_.Params)) return;  // counted afresh: NumParametros is not consulted
  const std::string& word = setup_.Params[0];
  if (host::CommandWordIs(word, "importar")) BImportarClick();
  if (host::CommandWordIs(word, "exportar")) BExportarClick();
}

void TMForm::closeEvent(QCloseEvent* event) {
  // closed_ is set first, so that setVisible, still inside FormShow, will not show a window that a
  // run has closed.
  closed_ = true;
  RunReportingErrors(this, [this] { FormClose(); });
  event->accept();
  emit FormClosed();
  EndProgramWhenIdle();
}

void TMForm::FormClose() {
  // Only a launch counted as hosted writes its code, as decimal text under [Transformadores]
  // Transformado.
  if (state_.NumParametros != 2) return;
  host::WriteIniValue(LocalPath(SettingsFilePath()), "Transformadores", "Transformado",
                std::to_string(state_.CodigoResultado));
}

void TMForm::EndProgramWhenIdle() {
  if (handlersRunning_ > 0) {
    // A close during a run, such as the forced exit, only marks the end as pending; RunHandler
    // emits ProgramEnding once the count falls back to 0.
    endPending_ = true;
    return;
  }
  emit ProgramEnding();
}

template <typename Body>
void TMForm::RunHandler(Body&& body) {
  ++handlersRunning_;
  RunReportingErrors(this, std::forward<Body>(body));
  // ProgramEnding is emitted at most once per pending close, because the flag is cleared before
  // the emit.
  if (--handlersRunning_ == 0 && endPending_) {
    endPending_ = false;
    emit ProgramEnding();
  }
}

bool TMForm::ChooseExistingFile() {
  // A cancelled dialog leaves ArchivoXML as it was, and ChosenFileProblem checks that earlier
  // value.
  if (OpenDialogXML->exec() == QDialog::Accepted && !OpenDialogXML->selectedFiles().isEmpty())
    state_.ArchivoXML = OpenDialogXML->selectedFiles().constFirst().toStdString();
  const auto problem = session::ChosenFileProblem(state_.ArchivoXML);
  if (!problem) return true;
  ShowMessage(this, QString::fromStdString(*problem));
  return false;
}

void TMForm::ShowEndOfRun(const std::string& message, bool closingItself) {
  if (closingItself)
    ShowMessageClosingItself(this, QString::fromStdString(message));
  else
    ShowMessage(this, QString::fromStdString(message));
}

void TMForm::ShowWarning(const std::string& message) { ShowMessage(this, QString::fromStdString(message)); }

void TMForm::CloseWindow() { close(); }

void TMForm::BExportarClick() {
  RunHandler([this] { runs_.Exportar(); });
}

void TMForm::BImportarClick() {
  RunHandler([this] { runs_.Importar(setup_.TemplateFile); });
}

void TMForm::Button1Click() { ShowHelp(this, 0); }

CourseDialogResult TMForm::ShowCourseDialog(ProgramState& state) {
  app::TControlCursos dialog(state, this);
  dialog.FormShow();  // opens CURSOST: a failure ends the run
  {
    // The arrow applies only while the dialog is open; the hourglass returns before CloseTable.
    ArrowCursor arrow;
    dialog.exec();
  }
  dialog.CloseTable();  // after the close box: what was posted is kept
  return {dialog.FaltaDato, dialog.MarcaSalida};
}

void TMForm::CloseMainWindow() {
  // The forced exit is recorded before close() triggers closeEvent.
  runs_.NoteForcedExit();
  close();
}

void TMForm::SetHourglass(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++hourglass_;
  } else if (hourglass_ > 0) {
    QApplication::restoreOverrideCursor();
    --hourglass_;
  }
}

}  // namespace app
