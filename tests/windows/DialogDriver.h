// Drives a modal dialog from a second thread, as a user would: the test's own
// thread opens the dialog and sits in its modal loop while the driver finds
// the window, moves sliders, types into boxes, clicks buttons, drags in the
// preview and captures the window as PNG. Every action is a message sent to
// the dialog's thread, so it has been handled when the call returns, except
// the key presses, which queue input as a keyboard does.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

class DialogDriver {
 public:
  using Script = std::function<void(DialogDriver&)>;
  // Whether the script starts once the shown dialog has handled everything
  // pending (its first paint included) or as soon as it is on the screen.
  enum class Start { kSettled, kShown };

  // Starts the driver thread: it waits for a dialog of this process with the
  // caption, runs the script on it, and closes the dialog with WM_CLOSE if
  // the script leaves it open (a failed expectation must not hang the test).
  DialogDriver(const char* caption, Script script, Start start = Start::kSettled);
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
  // Moves the keyboard focus to control `id`, as the Tab key would.
  void Focus(int id);
  // Queues a press and release of a key on the keyboard's input; the dialog
  // takes it when its thread next looks at its queue.
  void Press(WORD key);
  // Queues a press and release of the left mouse button over control `id`.
  void PressMouse(int id);
  // Queue the pointer's move to a point of the screen, and a press or a
  // release of the left button where the pointer is.
  void MoveMouse(POINT screen);
  void LeftButton(bool down);
  // The control that has the keyboard focus, read without waiting for the
  // dialog's thread.
  HWND Focused() const;
  // The options dialog: waits until its preview caption no longer says that
  // the preview is being computed (its job has ended), then settles. False
  // if that does not happen within the seconds given.
  bool WaitPreview(int seconds = 60);
  // Waits until control `id` says `text` (the dialog may need a paint or two
  // to get there, which under emulation can take seconds). False if it does
  // not within the seconds given.
  bool WaitText(int id, const std::string& text, int seconds = 20);
  // The longest time, in milliseconds, that the dialog's thread took to
  // answer a message over `milliseconds` of asking every 2 ms.
  int LongestUnanswered(int milliseconds) const;
  void PostClose();
  // True once the dialog's window is gone (within the seconds given).
  bool WaitClosed(int seconds = 5) const;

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
  // How many pixels of a rectangle of the client area are exactly `colour`
  // on the screen, or -1 when it cannot be captured.
  int PixelsOfColour(const RECT& client, COLORREF colour) const;
  // Puts a window over the dialog and takes it away again, so that the
  // dialog's pixels come back (repainted, or from the window system's copy),
  // and waits for them and for any paint. False when the cover never showed
  // or the dialog did not come back within seconds.
  bool CoverAndUncover();

 private:
  void Run(const char* caption, const Script& script, Start start);
  // The screen's pixels under a rectangle of the client area, blue, green,
  // red and a fourth byte each, row by row.
  bool Grab(const RECT& client, std::vector<unsigned char>* bgra) const;
  // Waits until a pixel of the colour is under the rectangle of the client
  // area (present) or none is; false if that does not happen within seconds.
  bool WaitForPixels(const RECT& client, COLORREF colour, bool present) const;
  std::thread thread_;
  HWND dialog_ = nullptr;
};
