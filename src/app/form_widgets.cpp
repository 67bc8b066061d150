/*
 * Builds Qt widgets from the window descriptions. FontOf installs the face substitutions once
 * before making any font. Panels, labels and buttons take their geometry, text, font, colours (as
 * style sheets) and initial visibility from their descriptions. Buttons are a private QPushButton
 * subclass so that Enter presses a focused button outside dialogs too.
 */
#include "app/form_widgets.h"

#include <QKeyEvent>
#include <QStyle>

#include "app/form_font.h"

namespace app {
namespace {

// Gives the colour as "#rrggbb" for use inside style sheets.
QString Css(forms::Colour c) { return ColourOf(c).name(QColor::HexRgb); }

}  // namespace

QFont FontOf(const forms::Font& font) {
  SubstituteWindowsFaces();
  QFont qt(TextOf(font.Face));
  // The sans-serif hint is the fallback when neither the named face nor its substitutes are
  // installed.
  qt.setStyleHint(QFont::SansSerif);
  // The size is set in pixels, not points, so text takes the pixel height the layout was described
  // with.
  qt.setPixelSize(font.PixelHeight);
  qt.setBold(font.Bold);
  qt.setUnderline(font.Underline);
  return qt;
}

TDraw3D* MakePanel(QWidget* window, const forms::GradientPanel& panel) {
  auto* widget = new TDraw3D(window, ColourOf(panel.Start), ColourOf(panel.Middle), ColourOf(panel.End));
  widget->setObjectName(TextOf(panel.Name));
  widget->setGeometry(RectOf(panel.Place));
  return widget;
}

QLabel* MakeLabel(QWidget* container, const forms::Label& label) {
  auto* widget = new QLabel(TextOf(label.Text), container);
  widget->setObjectName(TextOf(label.Name));
  widget->setGeometry(RectOf(label.Place));
  widget->setFont(FontOf(label.Type));
  widget->setWordWrap(label.WordWrap);
  widget->setAlignment(label.Align == forms::TextAlign::Centre ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
  QString look = QStringLiteral("color: %1;").arg(Css(label.Ink));
  // A label without a background colour is left transparent so the gradient panel behind it shows
  // through.
  if (label.Background)
    look += QStringLiteral(" background: %1;").arg(Css(*label.Background));
  else
    widget->setAttribute(Qt::WA_TranslucentBackground);
  widget->setStyleSheet(look);
  if (!label.ShownAtStart) widget->hide();
  return widget;
}

namespace {

// Enter or Return on a button that has the focus presses it, in the main
// window as in the dialogs: keyboard users expect it of a Windows form, and
// Qt does it only for buttons inside a QDialog.
class FormButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Only unmodified Enter or Return presses the button; combinations with Ctrl or Alt go to the
    // base class. animateClick shows the press and then emits clicked.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
      event->accept();
      animateClick();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace

QPushButton* MakeButton(QWidget* container, const forms::Button& button) {
  auto* widget = new FormButton(TextOf(button.Text), container);
  widget->setObjectName(TextOf(button.Name));
  widget->setGeometry(RectOf(button.Place));
  widget->setFont(FontOf(button.Type));
  // Black ink sets no style sheet, leaving the style's own text colour.
  if (button.Ink != forms::kBlack) widget->setStyleSheet(QStringLiteral("color: %1;").arg(Css(button.Ink)));
  switch (button.Picture) {
    case forms::Glyph::Ok: widget->setIcon(widget->style()->standardIcon(QStyle::SP_DialogOkButton)); break;
    case forms::Glyph::Close: widget->setIcon(widget->style()->standardIcon(QStyle::SP_DialogCloseButton)); break;
    case forms::Glyph::None: break;
  }
  // The default flag only has an effect inside a QDialog.
  widget->setDefault(button.Default);
  if (!button.ShownAtStart) widget->hide();
  return widget;
}

}  // namespace app
