// The host's progress bar and cancel button during write start. Every report
// goes to progressProc and polls abortProc; the reports only ever rise, so a
// host's bar never runs backwards, and once the user has cancelled every
// later report says so without asking again.
#pragma once

#include <cstdint>

#include "core/EncodeMonitor.h"
#include "interface/HostInterface.h"

class HostProgress : public EncodeMonitor {
 public:
  // Either callback may be missing: the host then shows no bar or offers no
  // cancel.
  explicit HostProgress(const FormatRecord* record)
      : progress_(record != nullptr ? record->progressProc : nullptr),
        abort_(record != nullptr ? record->abortProc : nullptr) {}

  // Reports `done` of `total` and tells whether the work may go on: false
  // once the user cancelled. A report no further than the last one is not
  // passed on (nor is the host polled again for it).
  bool Advance(int64_t done, int64_t total) override;
  bool cancelled() const { return cancelled_; }

 private:
  ProgressProc progress_;
  TestAbortProc abort_;
  int64_t last_done_ = -1;
  bool cancelled_ = false;
};
