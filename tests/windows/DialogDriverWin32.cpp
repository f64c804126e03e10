// commctrl.h needs the types of windows.h, so it comes second.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <vector>

#include "host/GdiDisplayPixels.h"
#include "plugin/PreviewText.h"
#include "resources/ResourceIds.h"
#include "tests/windows/DialogDriver.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Travels through EnumWindows as its LPARAM: the caption goes in, the matching window comes out.
struct Search {
  const char* caption;
  HWND found;
};

// Returning FALSE ends the enumeration at the first match. The process check keeps a window of
// another program with the same caption from being taken.
BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter) {
  Search* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Not GetWindowText: that asks the window's thread, which may be busy
  // encoding the preview of the dialog being looked for.
  wchar_t text[256] = {};
  const int length = InternalGetWindowText(window, text, 256);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      std::string(text, text + length) == search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

bool NeedsPaint(HWND dialog) {
  if (GetUpdateRect(dialog, nullptr, FALSE)) return true;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetUpdateRect(child, nullptr, FALSE)) return true;
  }
  return false;
}

// Polls every 20 ms for up to 20 seconds, because the driver starts before the test's thread has
// opened the dialog. Null means it never appeared.
HWND WaitForDialog(const char* caption) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    Search search = {caption, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(20);
  }
  return nullptr;
}

}  // namespace

// Only the caption's pointer is captured, so its text must outlive the thread.
DialogDriver::DialogDriver(const char* caption, Script script, Start start)
    : thread_([this, caption, script, start] { Run(caption, script, start); }) {}

// The script may still be waiting for answers from the dialog's thread. That thread must therefore
// have left the modal call before it destroys the driver, or both would wait for each other.
DialogDriver::~DialogDriver() { thread_.join(); }

// If no dialog is found the script never runs, so a test has to notice that through a flag of its
// own.
void DialogDriver::Run(const char* caption, const Script& script, Start start) {
  dialog_ = WaitForDialog(caption);
  if (dialog_ == nullptr) return;
  if (start == Start::kSettled) Settle();
  script(*this);
  // Posted, not sent, so the driver does not wait for the closing to be handled.
  if (IsWindow(dialog_)) PostClose();
}

void DialogDriver::Settle() {
  if (!IsWindow(dialog_)) return;
  SendMessageA(dialog_, WM_NULL, 0, 0);
  // The paint runs on the dialog's thread, which paints whenever its queue
  // is empty; wait until nothing is left to paint, in the dialog or in a
  // control, whose update regions are their own. The wait never asks for the
  // paint from here: the arm64 Wine, asked by RedrawWindow from this thread,
  // could take the dialog's update region without its WM_PAINT ever
  // arriving, so a paint the dialog had asked for never came.
  for (int i = 0; i < 100 && NeedsPaint(dialog_); ++i) Sleep(10);
  SendMessageA(dialog_, WM_NULL, 0, 0);
}

bool DialogDriver::WaitClosed(int seconds) const {
  // Fifty sleeps of 20 ms make a second, so the default of 5 seconds is 250 polls.
  for (int i = 0; i < seconds * 50 && IsWindow(dialog_); ++i) Sleep(20);
  return !IsWindow(dialog_);
}

void DialogDriver::PostClose() { PostMessageA(dialog_, WM_CLOSE, 0, 0); }

void DialogDriver::Focus(int id) {
  // With TRUE as the last argument, the WPARAM is the control's handle. Going through the dialog
  // manager also keeps the default button in step, which a bare SetFocus would not.
  SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE);
}

void DialogDriver::Press(WORD key) {
  // Making the dialog the foreground window asks its thread, which may be
  // busy: only when it is not the foreground window already.
  if (GetForegroundWindow() != dialog_) SetForegroundWindow(dialog_);
  INPUT input[2] = {};
  input[0].type = INPUT_KEYBOARD;
  input[0].ki.wVk = key;
  input[1] = input[0];
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // Press and release go in one call so that no other input can slip between them.
  SendInput(2, input, sizeof(INPUT));
}

void DialogDriver::PressMouse(int id) {
  RECT r = {};
  // GetWindowRect answers in screen coordinates, which is what MoveMouse takes.
  GetWindowRect(Item(id), &r);
  MoveMouse(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  LeftButton(true);
  LeftButton(false);
}

void DialogDriver::MoveMouse(POINT screen) {
  // Absolute positions are in 65536ths of the primary screen.
  const LONG width = GetSystemMetrics(SM_CXSCREEN);
  const LONG height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // Rounded up, because rounding down can land one pixel short. On a screen 1920 wide, x = 100
  // gives 3413.33: 3413 maps back to 99.99, pixel 99, while 3414 maps back to 100.02, pixel 100.
  input.mi.dx = (screen.x * 65536 + width - 1) / width;
  input.mi.dy = (screen.y * 65536 + height - 1) / height;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(INPUT));
}

void DialogDriver::LeftButton(bool down) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof(INPUT));
}

HWND DialogDriver::Focused() const {
  GUITHREADINFO info = {};
  // GetGUIThreadInfo fails unless the size is filled in first.
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog_, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

bool DialogDriver::WaitPreview(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (IsWindow(dialog_) && Text(IDC_PREVIEW_BOX) == kPreviewPendingCaption) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(10);
  }
  Settle();
  return IsWindow(dialog_);
}

bool DialogDriver::WaitText(int id, const std::string& text, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (IsWindow(dialog_) && Text(id) != text) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Settle();
  }
  return IsWindow(dialog_);
}

int DialogDriver::LongestUnanswered(int milliseconds) const {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  Clock::duration longest{};
  while (Clock::now() < end && IsWindow(dialog_)) {
    const auto asked = Clock::now();
    DWORD_PTR answer = 0;
    const bool answered = SendMessageTimeoutA(dialog_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    // A message that found the dialog gone was not left unanswered.
    if (answered || GetLastError() == ERROR_TIMEOUT) {
      longest = std::max(longest, Clock::now() - asked);
    }
    Sleep(2);
  }
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count());
}

void DialogDriver::Click(int id) {
  SendMessageA(Item(id), BM_CLICK, 0, 0);
  Settle();
}

void DialogDriver::Type(int id, const char* text) {
  // WM_SETTEXT on an edit box notifies its parent with EN_CHANGE, as typing does.
  SendMessageA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  Settle();
}

void DialogDriver::MoveSlider(int id, int position) {
  // A user's drag moves the thumb and then reports it to the parent.
  HWND slider = Item(id);
  // TBM_SETPOS moves the thumb without telling the parent, so the two scroll messages have to be
  // sent separately. The position travels in the high 16 bits of the WPARAM.
  SendMessageA(slider, TBM_SETPOS, TRUE, position);
  SendMessageA(dialog_, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
               reinterpret_cast<LPARAM>(slider));
  SendMessageA(dialog_, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider));
  Settle();
}

void DialogDriver::Drag(POINT from, POINT to) {
  // The messages go straight to the dialog, bypassing the real pointer, and settling after each
  // lets the dialog repaint for every stage of the drag.
  SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  Settle();
  SendMessageA(dialog_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  Settle();
  SendMessageA(dialog_, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  Settle();
}

std::string DialogDriver::Text(int id) const {
  char text[512] = {};
  SendMessageA(Item(id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

bool DialogDriver::Checked(int id) const {
  // A button in the indeterminate state counts as not checked.
  return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool DialogDriver::Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }

bool DialogDriver::Visible(int id) const { return IsWindowVisible(Item(id)) != FALSE; }

int DialogDriver::SliderPosition(int id) const {
  return static_cast<int>(SendMessageA(Item(id), TBM_GETPOS, 0, 0));
}

int DialogDriver::SliderMaximum(int id) const {
  return static_cast<int>(SendMessageA(Item(id), TBM_GETRANGEMAX, 0, 0));
}

RECT DialogDriver::ClientRect(int id) const {
  RECT r = {};
  GetWindowRect(Item(id), &r);
  // The RECT is passed as two points, its top left and bottom right corners, and both are
  // converted in place.
  MapWindowPoints(HWND_DESKTOP, dialog_, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Copies from the screen and not from the window, so whatever covers the dialog is captured too.
// An empty rectangle or a failed GDI step gives false and leaves the output vector untouched.
bool DialogDriver::Grab(const RECT& client, std::vector<unsigned char>* bgra) const {
  RECT r = client;
  MapWindowPoints(dialog_, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const BITMAPINFO info = TopDownDibInfo(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = bitmap != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
  }
  if (ok) {
    const unsigned char* first = static_cast<const unsigned char*>(bits);
    // The pixels belong to the bitmap and vanish with it, so they are copied out before
    // DeleteObject.
    bgra->assign(first, first + static_cast<size_t>(width) * height * 4);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool DialogDriver::Capture(const std::string& png_path) const {
  // The client area: without a window manager the frame is not painted.
  RECT r = {};
  std::vector<unsigned char> bgra;
  if (!GetClientRect(dialog_, &r) || !Grab(r, &bgra)) return false;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    // Reverses blue, green, red into the red, green, blue that the PNG writer expects and drops
    // the fourth byte.
    rgb[i * 3] = bgra[i * 4 + 2];
    rgb[i * 3 + 1] = bgra[i * 4 + 1];
    rgb[i * 3 + 2] = bgra[i * 4];
  }
  return stbi_write_png(png_path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

int DialogDriver::DarkPixels(const RECT& client) const {
  std::vector<unsigned char> bgra;
  if (!Grab(client, &bgra)) return -1;
  int dark = 0;
  for (size_t i = 0; i < bgra.size(); i += 4) {
    // All three channels must be below 96, so a saturated colour such as pure red, with one
    // channel at 255, is not dark.
    if (bgra[i] < 96 && bgra[i + 1] < 96 && bgra[i + 2] < 96) ++dark;
  }
  return dark;
}

int DialogDriver::PixelsOfColour(const RECT& client, COLORREF colour) const {
  std::vector<unsigned char> bgra;
  if (!Grab(client, &bgra)) return -1;
  int count = 0;
  for (size_t i = 0; i < bgra.size(); i += 4) {
    if (RGB(bgra[i + 2], bgra[i + 1], bgra[i]) == colour) ++count;
  }
  return count;
}

bool DialogDriver::CoverAndUncover() {
  // A colour that no dialog shows, so that the screen tells when the cover
  // is on it and when it is gone.
  constexpr COLORREF kCoverColour = RGB(255, 0, 255);
  static const ATOM cover_class = [] {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hbrBackground = CreateSolidBrush(kCoverColour);
    window_class.lpszClassName = "LumivaneTestCover";
    return RegisterClassA(&window_class);
  }();
  RECT r = {};
  GetWindowRect(dialog_, &r);
  HWND cover = CreateWindowExA(WS_EX_TOPMOST, MAKEINTATOM(cover_class), "", WS_POPUP | WS_VISIBLE,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  UpdateWindow(cover);
  RECT client = {};
  GetClientRect(dialog_, &client);
  const bool covered = WaitForPixels(client, kCoverColour, true);
  DestroyWindow(cover);
  // Wine's window surfaces keep what the dialog drew: the uncovered pixels
  // come back from there, on the dialog's thread when it reads its display's
  // events, with no update region or paint that Settle could wait for. Under
  // load that is well after Settle has returned.
  const bool uncovered = WaitForPixels(client, kCoverColour, false);
  Settle();
  return covered && uncovered;
}

bool DialogDriver::WaitForPixels(const RECT& client, COLORREF colour, bool present) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<unsigned char> bgra;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!Grab(client, &bgra)) return false;
    bool found = false;
    for (size_t i = 0; i < bgra.size() && !found; i += 4) {
      found = bgra[i] == GetBValue(colour) && bgra[i + 1] == GetGValue(colour) &&
              bgra[i + 2] == GetRValue(colour);
    }
    if (found == present) return true;
    // Waiting for messages, not sleeping: Wine puts what the windows of the
    // process painted (the cover's colour among them) on the screen when one
    // of its threads waits for messages.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return false;
}
