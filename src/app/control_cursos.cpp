#include "app/control_cursos.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>

#include "app/form_widgets.h"
#include "app/help.h"
#include "app/messages.h"
#include "session/program_state.h"
#include "courses/assignment_loop.h"
#include "courses/remembered_levels.h"
#include "forms/control_cursos_form.h"
#include "tables/working_tables.h"

namespace app {
TControlCursos::TControlCursos(ProgramState& state, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state) {
  setObjectName(TextOf(forms::control_cursos::ControlCursos.Name));
  tables::BindCursosT(wwTableCursosT, state_.WorkingFolder());
  model_ = new CursosTModel(wwTableCursosT, this);
  BuildControls();
  connect(qApp, &QApplication::focusChanged, this, &TControlCursos::OnFocusChanged);
}

// The focus moves while the widgets are being destroyed, when this is no
// longer a TControlCursos: the application's signal must not reach it then.
TControlCursos::~TControlCursos() { disconnect(qApp, nullptr, this, nullptr); }

void TControlCursos::BuildControls() {
  namespace f = forms::control_cursos;
  setWindowTitle(TextOf(f::ControlCursos.Caption));
  setFixedSize(f::ControlCursos.ClientWidth, f::ControlCursos.ClientHeight);
  setFont(FontOf(f::ControlCursos.Type));

  Draw3D1 = MakePanel(this, f::Draw3D1);
  Label1 = MakeLabel(Draw3D1, f::Label1);

  CursosTDBGrid = new app::CursosTDBGrid(Draw3D1);
  CursosTDBGrid->setObjectName(QStringLiteral("CursosTDBGrid"));
  CursosTDBGrid->setGeometry(RectOf(f::CursosTDBGrid));
  CursosTDBGrid->setModel(model_);
  const int charWidth = CursosTDBGrid->fontMetrics().averageCharWidth();
  for (int c = 0; c < model_->columnCount(); ++c)
    CursosTDBGrid->setColumnWidth(c, std::max(CursosTModel::DisplayWidth(c) * charWidth + 8,
                                              CursosTDBGrid->horizontalHeader()->sectionSizeHint(c)));

  wwDBNavigator1 = new TwwDBNavigator(Draw3D1, CursosTDBGrid, model_);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  wwDBNavigator1->setGeometry(RectOf(f::wwDBNavigator1));
  for (int i = 0; i < TwwDBNavigator::kButtons; ++i)
    wwDBNavigator1->ButtonAt(static_cast<TwwDBNavigator::Button>(i))
        ->setGeometry(i * f::kNavigatorButtonWidth, 0, f::kNavigatorButtonWidth, f::wwDBNavigator1.Height);

  Label3 = MakeLabel(Draw3D1, f::Label3);
  Label2 = MakeLabel(Draw3D1, f::Label2);
  Label4 = MakeLabel(Draw3D1, f::Label4);
  Label5 = MakeLabel(Draw3D1, f::Label5);
  Label6 = MakeLabel(Draw3D1, f::Label6);
  Label7 = MakeLabel(Draw3D1, f::Label7);
  Label8 = MakeLabel(Draw3D1, f::Label8);
  BitBtn1 = MakeButton(Draw3D1, f::BitBtn1);
  BitBtn2 = MakeButton(Draw3D1, f::BitBtn2);
  BRecuperar = MakeButton(Draw3D1, f::BRecuperar);

  // The grid first in the tab order, holding the focus when the dialog opens.
  // Aceptar comes right after it (type, Tab, Enter), then the other buttons.
  setTabOrder(CursosTDBGrid, BitBtn1);
  setTabOrder(BitBtn1, BRecuperar);
  setTabOrder(BRecuperar, BitBtn2);
  CursosTDBGrid->setFocus();

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BRecuperar, &QPushButton::clicked, this, [this] { BRecuperarClick(); });
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] { app::ShowHelp(this, f::ControlCursos.HelpContext); });

  // The table's current record follows the grid's row.
  const auto follow = [this] {
    app::RunReportingErrors(this, [this] {
      if (wwTableCursosT.Active() && CursosTDBGrid->currentIndex().isValid())
        model_->MoveTo(CursosTDBGrid->currentIndex().row());
    });
    wwDBNavigator1->UpdateButtons();
  };
  connect(CursosTDBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
  connect(model_, &QAbstractItemModel::dataChanged, wwDBNavigator1, &TwwDBNavigator::UpdateButtons);
  connect(model_, &QAbstractItemModel::modelReset, wwDBNavigator1, &TwwDBNavigator::UpdateButtons);
}

void TControlCursos::FormShow() {
  wwTableCursosT.SetActive(true);
  model_->Reload();
  int startRow = 0;
  if (state_.CursosIncompletos) {
    BitBtn2->show();
    Label8->show();
    // Shown again because a course was left incomplete: start on it.
    startRow = std::max(model_->FirstIncompleteRow(), 0);
  }
  if (model_->rowCount() > 0) CursosTDBGrid->setCurrentIndex(model_->index(startRow, 0));
  wwDBNavigator1->UpdateButtons();
}

bool TControlCursos::InGrid(const QWidget* widget) const {
  return widget && (widget == CursosTDBGrid || CursosTDBGrid->isAncestorOf(widget));
}

void TControlCursos::OnFocusChanged(QWidget* old, QWidget* now) {
  // Focus lost to another application is no leaving of the grid.
  if (!now) return;
  if (!InGrid(old) && InGrid(now)) CursosTDBGridEnter();
  else if (InGrid(old) && !InGrid(now)) CursosTDBGridExit();
}

void TControlCursos::CursosTDBGridEnter() {
  // Always ready for typing while the grid has the focus.
  app::RunReportingErrors(this, [this] { model_->StartEditing(); });
  wwDBNavigator1->UpdateButtons();
}

void TControlCursos::CursosTDBGridExit() {
  // Whatever was typed is stored before the button that took the focus acts.
  app::RunReportingErrors(this, [this] {
    CursosTDBGrid->CommitOpenEditor();
    model_->PostPending();
  });
  wwDBNavigator1->UpdateButtons();
}

void TControlCursos::BitBtn1Click() {
  app::RunReportingErrors(this, [this] {
    // The OK check must see what was typed, whichever way the button was pressed.
    CursosTDBGrid->CommitOpenEditor();
    model_->PostPending();
    FaltaDato = false;
    FaltaDato = courses::CheckCoursesComplete(wwTableCursosT);
    model_->ForgetPosition();
    if (FaltaDato) {
      Label3->show();
      Label2->show();
      app::ShowMessage(this, QStringLiteral("¡Atención! Falta algún Dato"));
    }
    wwTableCursosT.SetActive(false);
    accept();
  });
}

void TControlCursos::BitBtn2Click() {
  app::RunReportingErrors(this, [this] {
    CursosTDBGrid->CommitOpenEditor();
    wwTableCursosT.SetActive(false);
    FaltaDato = false;
    MarcaSalida = kMarcaSalidaForzada;
    accept();
  });
}

void TControlCursos::BRecuperarClick() {
  app::RunReportingErrors(this, [this] {
    CursosTDBGrid->CommitOpenEditor();
    if (model_->RecoverPreviousLevels(state_.NivelesAnteriores) == 0)
      app::ShowMessage(this, QString::fromStdString(courses::NothingToRecoverMessage(state_.NivelesAnteriores)));
  });
  // Back to the grid, to check what came back or go on typing.
  CursosTDBGrid->setFocus();
  wwDBNavigator1->UpdateButtons();
}

void TControlCursos::CloseTable() {
  if (wwTableCursosT.Active()) wwTableCursosT.SetActive(false);
}

void TControlCursos::keyPressEvent(QKeyEvent* event) {
  // Escape ends the showing the way the close box does (no check, no flag),
  // so that a keyboard user has the same ways out as a mouse user.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace app
