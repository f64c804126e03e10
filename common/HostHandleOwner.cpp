/*
 * Copies bytes into a new host handle, locked meanwhile through the callbacks if given, else
 * through the suite; a failure yields an empty owner and a code in *error.
 */
#include "common/HostHandleOwner.h"

#include <cstdint>
#include <cstring>

namespace {

Ptr Lock(const PSHandleSuite2* suite, const HandleProcs* procs, Handle handle) {
  if (procs != nullptr) return procs->lockProc(handle, false);
  Ptr address = nullptr;
  Boolean old_lock = false;
  suite->SetLock(handle, true, &address, &old_lock);
  return address;
}

// Needs the same procs as Lock, to take the same route.
void Unlock(const PSHandleSuite2* suite, const HandleProcs* procs, Handle handle) {
  if (procs != nullptr) {
    procs->unlockProc(handle);
    return;
  }
  Ptr address = nullptr;
  Boolean old_lock = false;
  suite->SetLock(handle, false, &address, &old_lock);
}

}  // namespace

HostHandleOwner NewHandleWithBytes(const PSHandleSuite2* suite, const HandleProcs* procs,
                                   const void* bytes, size_t size, OSErr* error) {
  *error = memFullErr;
  // New takes a signed 32-bit size, so the cast below needs this limit.
  if (size > INT32_MAX) return HostHandleOwner(suite, nullptr);
  HostHandleOwner handle(suite, suite->New(static_cast<int32_t>(size)));
  if (handle.get() == nullptr) return handle;
  Ptr address = Lock(suite, procs, handle.get());
  if (address == nullptr) {
    *error = vLckdErr;
    // The local owner disposes of the unfilled handle on this return.
    return HostHandleOwner(suite, nullptr);
  }
  std::memcpy(address, bytes, size);
  Unlock(suite, procs, handle.get());
  *error = noErr;
  return handle;
}
