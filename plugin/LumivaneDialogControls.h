// Thin wrappers over the options dialog's controls: a trackbar, a small
// number box, a group of radio buttons, and texts written only when changed.
#pragma once

#include <windows.h>

#include <cstdint>

// Sets a control's text only when it differs. Setting it repaints the control
// at once; from within the dialog's own paint that wipes the control until
// something else repaints it.
void WriteTextIfChanged(HWND control, const char* text);

class SliderControl {
 public:
  void Bind(HWND dialog, int id) { window_ = GetDlgItem(dialog, id); }
  void SetRange(int32_t minimum, int32_t maximum) const;
  int32_t Position() const;
  // Moves the thumb only when it is elsewhere, so that no needless
  // notification comes back.
  void SetPosition(int32_t position) const;

 private:
  HWND window_ = nullptr;
};

class NumberBox {
 public:
  // Bounds may come in either order.
  void Bind(HWND dialog, int16_t id, int32_t bound1, int32_t bound2);
  void SetBounds(int32_t bound1, int32_t bound2);
  // The value typed, or -1 for an empty box or a value out of bounds.
  int32_t ReadNumber() const;
  void WriteNumber(int32_t value) const;
  void WriteNumberIfChanged(int32_t value) const;

 private:
  HWND dialog_ = nullptr;
  int16_t id_ = -1;
  int32_t minimum_ = 0;
  int32_t maximum_ = 0;
};

class RadioGroup {
 public:
  void Set(HWND dialog_window, int first_id, int last_id);
  // Checks `id` and unchecks the rest; ids outside the group are ignored.
  void Select(int id) const;

 private:
  int first_ = -1;
  int last_ = -1;
  HWND dialog_ = nullptr;
};
