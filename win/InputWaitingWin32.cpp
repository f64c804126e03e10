#include <windows.h>

#include "win/InputWaiting.h"

bool InputWaitingMonitor::MayGoOn() {
  if (stopped_) return false;
  // The high word holds the kinds of message in the queue now, whether or
  // not they were seen before.
  const UINT waiting = HIWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON | QS_MOUSEMOVE));
  // A slider dragged with the mouse reports every move of it; a move over
  // the dialog that is no drag changes nothing.
  const bool dragging = GetCapture() != nullptr;
  stopped_ =
      (waiting & (QS_KEY | QS_MOUSEBUTTON)) != 0 || (dragging && (waiting & QS_MOUSEMOVE) != 0);
  return !stopped_;
}
