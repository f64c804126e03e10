/*
 * Builds a host handle from plain bytes, keeping it in a local owner until the copy is complete,
 * so a failed lock disposes of it.
 */
#include "core/HostHandleOwner.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

Ptr Lock(const PSHandleSuite2* suite, const HandleProcs* procs, Handle handle) {
  if (procs != nullptr) return procs->lockProc(handle, false);
  // Stays null if SetLock provides no address, which the caller takes as a failed lock.
  Ptr address = nullptr;
  Boolean old_lock = false;
  suite->SetLock(handle, true, &address, &old_lock);
  return address;
}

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

OSErr NewHandleWithBytes(const PSHandleSuite2* suite, const HandleProcs* procs, const void* bytes,
                         size_t size, HostHandleOwner* handle) {
  // The suite takes a signed 32-bit size, so a larger one would not survive the cast below.
  if (size > INT32_MAX) return memFullErr;
  HostHandleOwner made(suite, suite->New(static_cast<int32_t>(size)));
  if (made.get() == nullptr) return memFullErr;
  Ptr address = Lock(suite, procs, made.get());
  if (address == nullptr) return vLckdErr;
  std::memcpy(address, bytes, size);
  Unlock(suite, procs, made.get());
  *handle = std::move(made);
  return noErr;
}
