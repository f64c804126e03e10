// commctrl.h needs the types of windows.h, so it comes second.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cstring>

#include "plugin/LumivaneDialogControls.h"
#include "plugin/NumberText.h"

void WriteTextIfChanged(HWND control, const char* text) {
  char current[256] = {};
  const int length = GetWindowTextA(control, current, sizeof current);
  // A length of 255 means the 256-byte buffer is full and the text may be cut short, so it counts
  // as different and is written.
  if (length < static_cast<int>(sizeof current) - 1 && std::strcmp(current, text) == 0) return;
  SetWindowTextA(control, text);
}

void SliderControl::SetRange(int32_t minimum, int32_t maximum) const {
  // FALSE leaves the slider undrawn after a range change; SetPosition passes TRUE to redraw it.
  SendMessageA(window_, TBM_SETRANGEMIN, FALSE, minimum);
  SendMessageA(window_, TBM_SETRANGEMAX, FALSE, maximum);
}

int32_t SliderControl::Position() const {
  return static_cast<int32_t>(SendMessageA(window_, TBM_GETPOS, 0, 0));
}

void SliderControl::SetPosition(int32_t position) const {
  if (Position() != position) SendMessageA(window_, TBM_SETPOS, TRUE, position);
}

void NumberBox::Bind(HWND dialog_window, int16_t box_id, int32_t bound1, int32_t bound2) {
  dialog_ = dialog_window;
  id_ = box_id;
  SetBounds(bound1, bound2);
}

void NumberBox::SetBounds(int32_t bound1, int32_t bound2) {
  // Bounds 100 and 0 become minimum 0 and maximum 100. The maximum also sets the digit count for
  // reading and writing.
  minimum_ = std::min(bound1, bound2);
  maximum_ = std::max(bound1, bound2);
}

int32_t NumberBox::ReadNumber() const {
  char text[16] = {};  // room for the digits of any int32_t bound
  const int32_t digits = NumberBoxDigits(maximum_);
  // The size passed includes the terminating null, so at most `digits` characters are copied.
  if (GetDlgItemTextA(dialog_, id_, text, digits + 1) == 0) return -1;
  return ParseNumberText(text, digits, minimum_, maximum_);
}

void NumberBox::WriteNumber(int32_t value) const {
  SetDlgItemTextA(dialog_, id_, FormatNumberText(value, NumberBoxDigits(maximum_)).c_str());
}

void NumberBox::WriteNumberIfChanged(int32_t value) const {
  // An empty or out-of-bounds box reads as -1, so any other value replaces what was typed there.
  if (ReadNumber() != value) WriteNumber(value);
}

void RadioGroup::Set(HWND dialog_window, int first_id, int last_id) {
  dialog_ = dialog_window;
  first_ = first_id;
  last_ = last_id;
}

void RadioGroup::Select(int id) const {
  // Before Set, the null dialog and the -1 ids make this return early.
  if (dialog_ == nullptr || first_ < 0 || last_ < 0 || id < first_ || id > last_) return;
  CheckRadioButton(dialog_, first_, last_, id);
}
