/*
 * Clamps reports to the callback's 32-bit range, forwards rising ones and remembers a cancel.
 */
#include "core/HostProgress.h"

#include <algorithm>

bool HostProgress::Advance(int64_t done, int64_t total) {
  if (cancelled_) return false;
  total = std::clamp<int64_t>(total, 0, INT32_MAX);
  done = std::clamp<int64_t>(done, 0, total);
  // last_done_ starts at -1, so a first report of 0 passes.
  if (done <= last_done_) return true;
  last_done_ = done;
  if (progress_ != nullptr) progress_(static_cast<int32_t>(done), static_cast<int32_t>(total));
  if (abort_ != nullptr && abort_()) cancelled_ = true;
  return !cancelled_;
}
