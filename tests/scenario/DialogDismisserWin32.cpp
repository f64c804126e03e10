// Under Windows the plug-in's dialogs really open: a save without scripting
// shows the options dialog and the about selector the about box, and nobody
// would answer them in these tests. This environment closes every dialog of
// the process as soon as it appears, as a user closing it at once would, so
// the scenarios see what the native build gives (a cancelled save, an about
// call that returns). tests/windows works the dialogs themselves.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

namespace {

BOOL CALLBACK CloseIfDialog(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char window_class[16] = {};
  GetClassNameA(window, window_class, sizeof window_class);
  // "#32770" is the window class of every dialog box.
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      lstrcmpA(window_class, "#32770") == 0) {
    PostMessageA(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

class DialogDismisser : public testing::Environment {
 public:
  void SetUp() override {
    running_ = true;
    thread_ = std::thread([this] {
      while (running_) {
        EnumWindows(CloseIfDialog, 0);
        Sleep(50);
      }
    });
  }
  void TearDown() override {
    running_ = false;
    thread_.join();
  }

 private:
  std::atomic<bool> running_{false};
  std::thread thread_;
};

const testing::Environment* const dismisser =
    testing::AddGlobalTestEnvironment(new DialogDismisser);

}  // namespace
