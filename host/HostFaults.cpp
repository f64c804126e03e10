#include "HostFaults.h"

#include "common/HostInterface.h"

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

bool HostFaults::Take(HostCall call, int32_t* error) {
  const int nth = ++counts_[static_cast<size_t>(call)];
  auto planned = planned_.find({call, nth});
  if (planned != planned_.end()) {
    *error = planned->second;
    return true;
  }
  auto always = always_.find(call);
  if (always != always_.end()) {
    *error = always->second;
    return true;
  }
  *error = 0;
  return false;
}
