#include <windows.h>

#include "host/HostMainWindow.h"

namespace {

constexpr char kWindowClass[] = "LumivaneSimulatedHost";

ATOM RegisterHostWindowClass() {
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = DefWindowProcA;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = kWindowClass;
  return RegisterClassA(&window_class);
}

}  // namespace

HostMainWindow::HostMainWindow() {
  static const ATOM window_class = RegisterHostWindowClass();
  if (window_class == 0) return;
  // Without a window station (no display) there is no window: the plug-in
  // then takes the active window, as it does with a host that names none.
  HWND window = CreateWindowExA(0, kWindowClass, "Lumivane host", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  handle_ = reinterpret_cast<intptr_t>(window);
}

HostMainWindow::~HostMainWindow() {
  if (handle_ != 0) DestroyWindow(reinterpret_cast<HWND>(handle_));
}
