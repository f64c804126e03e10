// commctrl.h needs the types of windows.h, so it comes second.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "plugin/DialogOwner.h"
#include "plugin/ModuleInstance.h"
#include "plugin/PIDialog.h"

namespace {

// The activation context of the module's manifest, active for the lifetime of
// the scope. A module without a usable manifest runs its dialogs without one
// (with the unthemed controls) rather than not at all.
class ActivationContextScope {
 public:
  explicit ActivationContextScope(HINSTANCE module) {
    ACTCTXA request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.hModule = module;
    request.lpResourceName = MAKEINTRESOURCEA(2);
    context_ = CreateActCtxA(&request);
    // A context that was created but not activated is released here and marked invalid, so the
    // destructor does not deactivate something that was never active.
    if (context_ != INVALID_HANDLE_VALUE && !ActivateActCtx(context_, &cookie_)) {
      ReleaseActCtx(context_);
      context_ = INVALID_HANDLE_VALUE;
    }
  }
  // Undoes the constructor in reverse: the cookie takes the context off this thread's activation
  // stack before the handle is released.
  ~ActivationContextScope() {
    if (context_ == INVALID_HANDLE_VALUE) return;
    DeactivateActCtx(0, cookie_);
    ReleaseActCtx(context_);
  }
  ActivationContextScope(const ActivationContextScope&) = delete;
  ActivationContextScope& operator=(const ActivationContextScope&) = delete;

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

}  // namespace

INT_PTR PIDialog::RunModal(SPPluginRef plugin, const char*, int32_t id) {
  template_id_ = id;
  plugin_ref_ = plugin;
  // The object travels as the creation parameter; GenericProc casts it back to PIDialog*, so it
  // must outlive the modal loop.
  return RunModalDialog(static_cast<HINSTANCE>(ModuleInstanceFor(plugin)), id, GenericProc,
                        reinterpret_cast<LPARAM>(this));
}

RECT DialogWorkArea(HWND dialog) {
  HWND parent = GetParent(dialog);
  // A hidden or minimal host may own the dialog with an invisible window, whose position says
  // nothing useful, so the dialog's own monitor counts then.
  HWND over = parent != nullptr && IsWindowVisible(parent) ? parent : dialog;
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST), &info)) {
    // Without monitor information the primary monitor's work area stands in.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &info.rcWork, 0);
  }
  return info.rcWork;
}

void CenterDialog(HWND dialog) {
  RECT own;
  if (!GetWindowRect(dialog, &own)) return;
  const RECT work = DialogWorkArea(dialog);
  RECT over = work;
  HWND parent = GetParent(dialog);
  if (parent != nullptr && IsWindowVisible(parent)) GetWindowRect(parent, &over);
  const LONG width = own.right - own.left;
  const LONG height = own.bottom - own.top;
  // Midpoint of the parent less half the dialog: a parent from 100 to 900 and a dialog 300 wide
  // give (100 + 900 - 300) / 2 = 350.
  LONG left = (over.left + over.right - width) / 2;
  LONG top = (over.top + over.bottom - height) / 2;
  // The right and bottom edges are corrected first, the left and top last, so a dialog larger than
  // the work area keeps its top-left corner visible and overflows to the right and below.
  if (left + width > work.right) left = work.right - width;
  if (top + height > work.bottom) top = work.bottom - height;
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR RunModalDialog(HINSTANCE module, int32_t template_id, DLGPROC procedure, LPARAM parameter) {
  // Declared first so that the context is active while the common controls are initialised and
  // stays so until DialogBoxParamA returns.
  ActivationContextScope manifest(module);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  HWND owner = reinterpret_cast<HWND>(DialogOwner());
  if (owner == nullptr) owner = GetActiveWindow();
  return DialogBoxParamA(module, MAKEINTRESOURCEA(template_id), owner, procedure, parameter);
}

LUMIVANE_EXPORT INT_PTR CALLBACK GenericProc(HWND dialog, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  try {
    if (message == WM_INITDIALOG) {
      // Stored before anything else so that messages sent during centring and InitControls find
      // the object.
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      CenterDialog(dialog);
      PIDialog* object = reinterpret_cast<PIDialog*>(lparam);
      if (object == nullptr) return FALSE;
      object->SetWindow(dialog);
      object->InitControls();
      return TRUE;
    }
    PIDialog* object = reinterpret_cast<PIDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no pointer yet and get the default handling.
    if (object == nullptr) return FALSE;
    if (message == WM_COMMAND) {
      const int item = LOWORD(wparam);
      // The object hears of the OK or Cancel click before EndDialog, while the controls can still
      // be read.
      object->ControlChanged(item);
      if ((item == IDOK || item == IDCANCEL) && HIWORD(wparam) == BN_CLICKED) {
        EndDialog(dialog, item);
      }
      return TRUE;
    }
    object->HandleMessage(message, wparam, lparam);
  } catch (...) {
    // Nothing may unwind into the window manager; the dialog stays as it is.
  }
  return FALSE;
}
