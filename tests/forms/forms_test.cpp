// The windows' descriptions hold together: every control lies inside the
// panel it sits on and the panels cover the window, so whichever program
// builds a window from them shows nothing cut off or hanging outside.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms/control_cursos_form.h"
#include "forms/main_window_form.h"

namespace {

bool Inside(const forms::Rect& inner, const forms::Rect& outer) {
  return inner.Left >= 0 && inner.Top >= 0 && inner.Right() <= outer.Width && inner.Bottom() <= outer.Height;
}

// The panels are laid edge to edge; the designers let the right-hand ones
// run one pixel past the client area, which the frame then hides.
bool CoversWithin(const forms::Rect& panel, const forms::Window& window) {
  return panel.Left >= 0 && panel.Top >= 0 && panel.Right() <= window.ClientWidth + 1 &&
         panel.Bottom() <= window.ClientHeight + 1;
}

template <typename Labels, typename Buttons>
void ExpectControlsInsideTheirPanels(const Labels& labels, const Buttons& buttons) {
  for (const forms::Label* label : labels) {
    ASSERT_NE(label->Container, nullptr) << label->Name;
    EXPECT_TRUE(Inside(label->Place, label->Container->Place)) << label->Name;
  }
  for (const forms::Button* button : buttons) {
    ASSERT_NE(button->Container, nullptr) << button->Name;
    EXPECT_TRUE(Inside(button->Place, button->Container->Place)) << button->Name;
  }
}

TEST(MainWindowForm, ControlsLieInsideTheirPanelsAndThePanelsInTheWindow) {
  namespace f = forms::mform;
  ExpectControlsInsideTheirPanels(f::kLabels, f::kButtons);
  for (const forms::GradientPanel* panel : f::kPanels) EXPECT_TRUE(CoversWithin(panel->Place, f::MForm)) << panel->Name;
  // The absolute places the Win32 program puts its controls at.
  EXPECT_EQ(forms::InWindow(f::BImportar), (forms::Rect{412, 120, 89, 25}));
  EXPECT_EQ(forms::InWindow(f::Label1), (forms::Rect{8, 240, 227, 13}));
}

TEST(MainWindowForm, ControlNamesAreUnique) {
  namespace f = forms::mform;
  std::set<std::string> names;
  for (const auto* p : f::kPanels) EXPECT_TRUE(names.insert(p->Name).second) << p->Name;
  for (const auto* l : f::kLabels) EXPECT_TRUE(names.insert(l->Name).second) << l->Name;
  for (const auto* b : f::kButtons) EXPECT_TRUE(names.insert(b->Name).second) << b->Name;
}

TEST(ControlCursosForm, ControlsLieInsideTheDialog) {
  namespace f = forms::control_cursos;
  ExpectControlsInsideTheirPanels(f::kLabels, f::kButtons);
  EXPECT_TRUE(CoversWithin(f::Draw3D1.Place, f::ControlCursos));
  EXPECT_TRUE(Inside(f::CursosTDBGrid, f::Draw3D1.Place));
  EXPECT_TRUE(Inside(f::wwDBNavigator1, f::Draw3D1.Place));
  EXPECT_LE(f::kNavigatorButtonCount * f::kNavigatorButtonWidth, f::wwDBNavigator1.Width);
}

TEST(ControlCursosForm, NavigatorButtonsAreInTheirOrder) {
  namespace f = forms::control_cursos;
  for (int i = 0; i < f::kNavigatorButtonCount; ++i)
    EXPECT_EQ(static_cast<int>(f::kNavigatorButtons[i].Which), i) << f::kNavigatorButtons[i].Name;
}

}  // namespace
