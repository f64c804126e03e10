// A handle of the host's Handle suite owned by the plug-in until it is handed
// over: disposed through the suite on every path that does not hand it over.
// The suite must offer Dispose: every path that takes a handle checks so
// before it asks for one.
#pragma once

#include <cstddef>

#include "core/HostSuites.h"

class HostHandleOwner {
 public:
  HostHandleOwner(const PSHandleSuite2* suite, Handle handle) : suite_(suite), handle_(handle) {}
  HostHandleOwner(HostHandleOwner&& other) noexcept
      : suite_(other.suite_), handle_(other.release()) {}
  HostHandleOwner(const HostHandleOwner&) = delete;
  HostHandleOwner& operator=(const HostHandleOwner&) = delete;
  HostHandleOwner& operator=(HostHandleOwner&& other) noexcept {
    if (this != &other) {
      Dispose();
      suite_ = other.suite_;
      handle_ = other.release();
    }
    return *this;
  }
  ~HostHandleOwner() { Dispose(); }

  Handle get() const { return handle_; }
  // The host owns the handle from now on.
  Handle release() {
    Handle handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  void Dispose() {
    if (handle_ != nullptr) suite_->Dispose(handle_);
  }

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

// Puts into *handle a new handle of `suite` (a complete one) holding a copy of
// `size` bytes, unlocked again after the copy. The lock is the suite's own, or
// the record's handle callbacks when `procs` is given (they must have lockProc
// and unlockProc). Returns noErr, memFullErr when no handle of that size can
// be had, or vLckdErr when it cannot be locked (the new handle is then
// disposed); on failure *handle is left as it was.
OSErr NewHandleWithBytes(const PSHandleSuite2* suite, const HandleProcs* procs, const void* bytes,
                         size_t size, HostHandleOwner* handle);
