// The about box: dialog template IDD_ABOUT with the exported AboutBoxProc. It
// shows the versions and a button that opens the format's documentation in a
// browser through the host's GetFileList suite.
#include <windows.h>

#include "core/HostSuites.h"
#include "plugin/AboutBox.h"
#include "plugin/AboutBoxProc.h"
#include "plugin/AboutBoxText.h"
#include "plugin/ModuleInstance.h"
#include "plugin/PIDialog.h"
#include "resources/ResourceIds.h"

namespace {

// A host that cannot browse (no suite, or a suite without the routine): the
// button does nothing and the box stays.
void OpenDocumentation() {
  try {
    const PSGetFileListSuite4* file_list = GetFileListSuite();
    if (file_list->BrowseUrl != nullptr) file_list->BrowseUrl(kDocumentationUrl);
  } catch (const HostSuiteUnavailable&) {
  }
}

// The about box whose window exists: set at WM_INITDIALOG, cleared at
// WM_DESTROY.
HWND open_box = nullptr;

// Enter and Esc close the box whatever has the focus. The dialog manager
// would make Enter a click of the focused link button once it is the default
// button, and nothing at all while the hidden, disabled OK button is: so the
// two keys are taken from the box's modal loop before the dialog manager
// sees them, by a message filter of this thread for as long as the box runs.
class DialogKeysFilter {
 public:
  DialogKeysFilter()
      : hook_(SetWindowsHookExA(WH_MSGFILTER, Filter, nullptr, GetCurrentThreadId())) {}
  ~DialogKeysFilter() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  }
  DialogKeysFilter(const DialogKeysFilter&) = delete;
  DialogKeysFilter& operator=(const DialogKeysFilter&) = delete;

 private:
  static LRESULT CALLBACK Filter(int code, WPARAM wparam, LPARAM lparam) {
    const MSG* message = reinterpret_cast<const MSG*>(lparam);
    // A dialog that the host might open from the link has a loop of its own
    // and keeps its keys.
    if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN &&
        (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE) && open_box != nullptr &&
        (message->hwnd == open_box || IsChild(open_box, message->hwnd))) {
      EndDialog(open_box, 0);
      return TRUE;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  HHOOK hook_;
};

}  // namespace

void HandleAbout(SPPluginRef plugin_ref) {
  DialogKeysFilter keys;
  RunModalDialog(static_cast<HINSTANCE>(ModuleInstanceFor(plugin_ref)), IDD_ABOUT, AboutBoxProc, 0);
}

LUMIVANE_EXPORT INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  try {
    switch (message) {
      case WM_CLOSE:
      case WM_KEYDOWN:
      case WM_LBUTTONUP:
        EndDialog(dialog, 0);
        return TRUE;
      case WM_INITDIALOG:
        open_box = dialog;
        CenterDialog(dialog);
        SetDlgItemTextA(dialog, IDC_ABOUT_TEXT, AboutText().c_str());
        SetDlgItemTextA(dialog, IDC_ABOUT_LINK, kDocumentationUrl);
        return TRUE;
      case WM_DESTROY:
        open_box = nullptr;
        return FALSE;
      case WM_COMMAND:
        switch (LOWORD(wparam)) {
          case IDC_ABOUT_LINK:
            OpenDocumentation();
            return TRUE;
          // Esc and Enter: the dialog manager sends these instead of the key
          // press while the link button has the focus.
          case IDOK:
          case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
          default:
            return FALSE;
        }
      default:
        return FALSE;
    }
  } catch (...) {
    // Nothing may unwind into the window manager; the box has no state to
    // repair.
    return FALSE;
  }
}
