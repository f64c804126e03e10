// Drives a modal dialog from a second thread, as a user would: the test's own
// thread opens the dialog and sits in its modal loop while the driver finds
// the window, moves sliders, types into boxes, clicks buttons, drags in the
// preview and captures the window as PNG. Every action is a message sent to
// the dialog's thread, so it has been handled when the call returns.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

class DialogDriver {
 public:
  using Script = std::function<void(DialogDriver&)>;

  // Starts the driver thread: it waits for a dialog of this process with the
  // caption, runs the script on it, and closes the dialog with WM_CLOSE if
  // the script leaves it open (a failed expectation must not hang the test).
  DialogDriver(const char* caption, Script script);
  // Waits for the driver thread.
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  bool found() const { return dialog_ != nullptr; }
  HWND dialog() const { return dialog_; }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  void Click(int id);
  void Type(int id, const char* text);
  void MoveSlider(int id, int position);
  // Press at `from`, move with the button held to `to`, release (client
  // coordinates of the dialog).
  void Drag(POINT from, POINT to);
  // Handles everything pending, the paint of an invalidated area included.
  void Settle();
  void PostClose();
  // True once the dialog's window is gone (within a few seconds).
  bool WaitClosed() const;

  std::string Text(int id) const;
  bool Checked(int id) const;
  bool Enabled(int id) const;
  bool Visible(int id) const;
  int SliderPosition(int id) const;
  int SliderMaximum(int id) const;
  // The rectangle of control `id` in the dialog's client coordinates.
  RECT ClientRect(int id) const;
  // The dialog's client area as it is on the screen, as a PNG file.
  bool Capture(const std::string& png_path) const;
  // How many pixels of a rectangle of the client area are dark on the screen
  // (text, lines), or -1 when it cannot be captured.
  int DarkPixels(const RECT& client) const;
  // Puts a window over the dialog and takes it away again, so that the
  // dialog repaints what it uncovers, and waits for that paint.
  void CoverAndUncover();

 private:
  void Run(const char* caption, const Script& script);
  // The screen's pixels under a rectangle of the client area, blue, green,
  // red and a fourth byte each, row by row.
  bool Grab(const RECT& client, std::vector<unsigned char>* bgra) const;
  std::thread thread_;
  HWND dialog_ = nullptr;
};
