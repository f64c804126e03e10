// A handle of the host's Handle suite owned by the plug-in until it is handed
// over: disposed through the suite on every path that does not hand it over.
#pragma once

#include "HostSuites.h"

class HostHandleOwner {
 public:
  HostHandleOwner(const PSHandleSuite2* suite, Handle handle) : suite_(suite), handle_(handle) {}
  HostHandleOwner(const HostHandleOwner&) = delete;
  HostHandleOwner& operator=(const HostHandleOwner&) = delete;
  ~HostHandleOwner() {
    if (handle_ != nullptr) suite_->Dispose(handle_);
  }

  Handle get() const { return handle_; }
  // The host owns the handle from now on.
  Handle release() {
    Handle handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  const PSHandleSuite2* suite_;
  Handle handle_;
};

// The Handle suite when it offers every routine the plug-in calls, else null.
inline const PSHandleSuite2* CompleteHandleSuite() {
  const PSHandleSuite2* suite = HandleSuite();
  if (suite->New == nullptr || suite->Dispose == nullptr || suite->SetLock == nullptr) {
    return nullptr;
  }
  return suite;
}
