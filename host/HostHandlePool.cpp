/*
 * Hands out handles with guarded storage and tracks who must dispose of each. A handle starts with
 * the holder given to New, and Adopt moves it to the host. Disposal by either side ends in
 * Release, which tests the guard, frees the record and remembers its address. Misuse is recorded
 * as a violation rather than thrown.
 */
#include "host/HostHandlePool.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kGuardBytes = 16;
constexpr char kGuardByte = char(0xFD);

}  // namespace

// Frees what is left without reporting it; leaks are recorded only through ReportLeaks.
HostHandlePool::~HostHandlePool() {
  for (Handle handle : live_) delete handle;
}

Handle HostHandlePool::New(int32_t size, HandleHolder holder) {
  if (size < 0) {
    violations_.Add("handle of negative size " + std::to_string(size) + " asked for");
    return nullptr;
  }
  // Out of memory is an answer (no handle), never an exception: one thrown
  // here would unwind through the plug-in.
  std::unique_ptr<HostHandleRecord> record(new (std::nothrow)
                                               HostHandleRecord{{}, size, false, holder, false});
  if (!record) return nullptr;
  try {
    // One fill sets both contents and guard. A handle of 100 bytes gets 116, with the guard at 100
    // to 115, and its fresh contents are guard bytes, not zeros.
    record->storage.assign(size_t(size) + kGuardBytes, kGuardByte);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  Handle handle = record.release();
  freed_.Remove(handle);
  live_.insert(handle);
  return handle;
}

Handle HostHandlePool::NewWithBytes(const void* bytes, size_t size, HandleHolder holder) {
  Handle handle = New(int32_t(size), holder);
  // Overwrites the first size bytes only, so the guard behind them stays whole.
  if (handle != nullptr && size > 0) std::memcpy(handle->storage.data(), bytes, size);
  return handle;
}

bool HostHandlePool::Check(Handle handle, const char* who) {
  // The handle is looked up by address and not dereferenced, so null, freed and foreign pointers
  // can each be named.
  if (live_.count(handle)) return true;
  if (handle == nullptr) {
    violations_.Add(std::string(who) + " with a null handle");
  } else if (freed_.Contains(handle)) {
    violations_.Add(std::string(who) + " with a handle already disposed");
  } else {
    violations_.Add(std::string(who) + " with a pointer that is no host handle");
  }
  return false;
}

std::string HostHandlePool::Bytes(Handle handle) const {
  if (!IsLive(handle)) return {};
  return std::string(handle->storage.data(), size_t(handle->size));
}

Ptr HostHandlePool::Lock(Handle handle) {
  // A flag and not a count: one Unlock undoes any number of locks. Neither method checks the
  // handle, so it must be live.
  handle->locked = true;
  return handle->storage.data();
}

void HostHandlePool::Unlock(Handle handle) { handle->locked = false; }

bool HostHandlePool::GuardIntact(const HostHandleRecord& record) const {
  for (size_t i = 0; i < kGuardBytes; ++i) {
    if (record.storage[size_t(record.size) + i] != kGuardByte) return false;
  }
  return true;
}

void HostHandlePool::Release(Handle handle) {
  if (!GuardIntact(*handle)) {
    violations_.Add("handle of " + std::to_string(handle->size) + " bytes written past its end");
  }
  // The handle leaves live_ before it is deleted, so the set does not keep a dead record.
  live_.erase(handle);
  freed_.Add(handle);
  delete handle;
}

void HostHandlePool::DisposeByPlugin(Handle handle) {
  if (!Check(handle, "Handle.Dispose")) return;
  // The refused handle stays live, and the host can still dispose of it.
  if (handle->holder != HandleHolder::kPlugin) {
    violations_.Add("plug-in disposed of a handle that belongs to the host");
    return;
  }
  Release(handle);
}

void HostHandlePool::Adopt(Handle handle) {
  if (!Check(handle, "handing a handle to the host")) return;
  // From here on the plug-in may not dispose of the handle, and ReportLeaks passes over it.
  handle->holder = HandleHolder::kHost;
}

void HostHandlePool::DisposeByHost(Handle handle) {
  // Null and already disposed handles are ignored without a violation, and the holder is not
  // looked at.
  if (IsLive(handle)) Release(handle);
}

void HostHandlePool::ReportLeaks(const std::string& when) {
  for (Handle handle : live_) {
    if (handle->holder != HandleHolder::kPlugin || handle->reported) continue;
    handle->reported = true;
    violations_.Add("handle of " + std::to_string(handle->size) + " bytes leaked " + when);
  }
}
