/*
 * Decides for each host call whether it fails, and keeps the counts and the log. Tests plan
 * failures by call number or for a whole kind; Take then counts the call, looks for a plan and
 * logs it.
 */
#include "host/HostFaults.h"

#include "interface/HostInterface.h"

namespace {

// The failure a call of each kind reports unless a test names another.
int32_t UsualError(HostCall call) {
  switch (call) {
    case HostCall::kBufferNew:
    case HostCall::kHandleNew:
      return memFullErr;
    case HostCall::kHandleSetLock:
    case HostCall::kHandleProcLock:
      return vLckdErr;
    case HostCall::kAdvanceState:
      return readErr;
    default:
      return errPlugInHostInsufficient;
  }
}

}  // namespace

void HostFaults::FailCall(HostCall call, int nth, int32_t error) {
  planned_[{call, nth}] = error != 0 ? error : UsualError(call);
}

void HostFaults::FailEveryCall(HostCall call, int32_t error) {
  always_[call] = error != 0 ? error : UsualError(call);
}

void HostFaults::CancelFailures() {
  planned_.clear();
  always_.clear();
}

bool HostFaults::Take(HostCall call, const std::string& name, int32_t* error) {
  // Calls are counted whether or not they fail. After FailCall(kBufferNew, 3), the third call
  // reports the error and the fourth goes through.
  const int nth = ++counts_[static_cast<size_t>(call)];
  *error = 0;
  auto planned = planned_.find({call, nth});
  auto always = always_.find(call);
  // A failure planned for this very call wins over the one set for the whole kind. It needs no
  // erasing, as the count never returns to the same number.
  if (planned != planned_.end()) {
    *error = planned->second;
  } else if (always != always_.end()) {
    *error = always->second;
  }
  log_.push_back({HostLogEntry::Kind::kCall, call, nth, name});
  return *error != 0;
}

void HostFaults::LogSelector(int16_t selector) {
  log_.push_back({HostLogEntry::Kind::kSelector, HostCall::kCount, selector, {}});
}

void HostFaults::LogRefusedSuite(std::string suite) {
  log_.push_back({HostLogEntry::Kind::kRefusedSuite, HostCall::kCount, 0, std::move(suite)});
}
