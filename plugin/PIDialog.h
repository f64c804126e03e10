// Our dialog base class, in the part the host SDK's dialog wrapper plays for
// other plug-ins: it keeps the template id, the window handle and the host's
// plug-in reference, and offers the virtual slots a dialog fills in. With it,
// the routines every dialog of the module shares: centring over the parent
// and running a template modally inside the module's manifest activation
// context (the module itself comes from ModuleInstanceFor, ModuleInstance.h).
#pragma once

#include <windows.h>

#include <cstdint>

#include "interface/HostInterface.h"

class PIDialog {
 public:
  PIDialog() = default;
  PIDialog(const PIDialog&) = delete;
  PIDialog& operator=(const PIDialog&) = delete;

  virtual ~PIDialog() = default;
  // Called once the dialog window exists.
  virtual void InitControls() {}
  // Called whenever the control `item` may have changed.
  virtual void ControlChanged(int item) { (void)item; }
  // Messages the procedure does not handle itself; nothing by default.
  virtual void HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
  }
  // Runs the template modally with GenericProc; the title is not used.
  virtual INT_PTR RunModal(SPPluginRef plugin_ref, const char* title, int32_t template_id);

  HWND Window() const { return window_; }
  void SetWindow(HWND dialog) { window_ = dialog; }

 protected:
  // The members and the order the SDK's wrapper has, which the dialog's
  // design keeps: RunModal stores the template id and the plug-in reference
  // for a derived dialog, though none of the plug-in's reads them back, and
  // takes a title that the SDK's callers pass and no Windows dialog shows.
  int32_t template_id_ = 0;
  HWND window_ = nullptr;
  SPPluginRef plugin_ref_ = nullptr;
};

// The work area of the monitor the dialog opens on: its parent's, or its
// own when it has no visible parent.
RECT DialogWorkArea(HWND dialog);

// Moves the dialog so that it is centred over its parent (over the work area
// when it has none), kept inside that work area.
void CenterDialog(HWND dialog);

// DialogBoxParamA on a template of `module` (see ModuleInstanceFor in
// ModuleInstance.h), owned by the host's window (DialogOwner.h) or, when the
// host names none, by the active window, run inside the
// activation context of the module's manifest (resource 2) so that the
// common controls are the themed version 6 ones. -1 when the box cannot be
// created.
INT_PTR RunModalDialog(HINSTANCE module, int32_t template_id, DLGPROC procedure, LPARAM parameter);

// The default procedure of the base class: routes the messages to the
// virtual slots of the PIDialog passed as the creation parameter. No dialog
// of the plug-in uses it; it is there for one that needs no procedure of its own.
LUMIVANE_EXPORT INT_PTR CALLBACK GenericProc(HWND dialog, UINT message, WPARAM wparam,
                                             LPARAM lparam);
