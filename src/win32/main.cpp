// transorvano.exe: the Win32 desktop program. Started alone it offers both
// directions; started by Horalia with a command word and its window handle it
// runs inside Horalia's window and leaves its outcome code in Horalia.ini
// beside the program.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <exception>

#include "win32/messages.h"
#include "win32/tmform.h"

namespace {

// COM for the XML document service and the file dialog, for the program's
// whole life.
class ComApartment {
 public:
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

int RunMessageLoop(win32::TMForm& MForm) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (MForm.TranslateKeys(message)) continue;
    if (MForm.Handle() && IsDialogMessageW(MForm.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                                        ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  ComApartment com;
  try {
    win32::TMForm MForm(win32::TMFormSetup::ForThisProgram());
    MForm.Show();
    return RunMessageLoop(MForm);
  } catch (const std::exception& e) {
    win32::ReportError(nullptr, win32::Wide(e.what()));
    return 1;
  }
}
