// The host application's own window, which it names to the plug-in as the
// owner of its dialogs (PlatformData). On Windows a real top-level window of
// the host's thread, never shown; natively there is none.
#pragma once

#include <cstdint>

class HostMainWindow {
 public:
  HostMainWindow();
  ~HostMainWindow();
  HostMainWindow(const HostMainWindow&) = delete;
  HostMainWindow& operator=(const HostMainWindow&) = delete;

  // The window handle (an HWND), 0 when there is no window.
  intptr_t handle() const { return handle_; }

 private:
  intptr_t handle_ = 0;
};
