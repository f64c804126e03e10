// Under Windows the plug-in's dialogs really open: a save without scripting
// shows the options dialog and the about selector the about box, and nobody
// would answer them in these tests. This environment closes every dialog box
// the test thread creates as soon as its modal loop runs, as a user closing it
// at once would, so the scenarios see what the native build gives (a
// cancelled save, an about call that returns). tests/windows works the
// dialogs themselves.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Called on the creating thread for every window it makes. The WM_CLOSE
// waits in the queue until the dialog's modal loop takes it, after
// WM_INITDIALOG.
LRESULT CALLBACK CloseNewDialogs(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    HWND window = reinterpret_cast<HWND>(wparam);
    char window_class[16] = {};
    GetClassNameA(window, window_class, sizeof window_class);
    // "#32770" is the window class of every dialog box.
    if (lstrcmpA(window_class, "#32770") == 0) PostMessageA(window, WM_CLOSE, 0, 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

class DialogDismisser : public testing::Environment {
 public:
  void SetUp() override {
    hook_ = SetWindowsHookExA(WH_CBT, CloseNewDialogs, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  }

 private:
  HHOOK hook_ = nullptr;
};

const testing::Environment* const dismisser =
    testing::AddGlobalTestEnvironment(new DialogDismisser);

}  // namespace
