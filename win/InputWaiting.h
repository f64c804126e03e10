// The preview's encode gives way to the user: it stops as soon as a key
// press or a mouse button waits in the dialog thread's queue, or a mouse move
// while a control holds the mouse for a drag. The queue is only looked at;
// nothing is removed or dispatched, so the dialog's loop handles that input
// once the encode has given up.
#pragma once

#include "common/EncodeMonitor.h"

class InputWaitingMonitor : public EncodeMonitor {
 public:
  bool Advance(int64_t, int64_t) override { return MayGoOn(); }
  // Once it has said no, it keeps saying no: libwebp passes over some of
  // its progress answers, and the encode must not end up kept.
  bool MayGoOn() override;
  // Whether the encode was told to stop.
  bool stopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};
