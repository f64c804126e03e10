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

}  // namespace

void HandleAbout(SPPluginRef plugin_ref) {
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
        CenterDialog(dialog);
        SetDlgItemTextA(dialog, IDC_ABOUT_TEXT, AboutText().c_str());
        SetDlgItemTextA(dialog, IDC_ABOUT_LINK, kDocumentationUrl);
        return TRUE;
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
