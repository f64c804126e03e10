// The handles of the simulated host. Every handle has a holder, the side that
// must dispose of it: the plug-in (it made it with the Handle suite, or the
// host handed it over, as a property's value) or the host (it made it for the
// plug-in to read, or the plug-in handed it over, as a property set or a
// colour profile). A handle the plug-in holds at the end of a sequence is a
// leak.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/FreedAddresses.h"
#include "host/HostViolations.h"
#include "interface/HostInterface.h"

enum class HandleHolder { kPlugin, kHost };

struct HostHandleRecord {
  std::vector<char> storage;  // the bytes and a guard after them
  int32_t size;
  bool locked;
  HandleHolder holder;
  bool reported;
};

class HostHandlePool {
 public:
  explicit HostHandlePool(HostViolations& violations) : violations_(violations) {}
  ~HostHandlePool();
  HostHandlePool(const HostHandlePool&) = delete;
  HostHandlePool& operator=(const HostHandlePool&) = delete;

  Handle New(int32_t size, HandleHolder holder);
  Handle NewWithBytes(const void* bytes, size_t size, HandleHolder holder);

  // False, with a violation naming `who`, for a handle that is not live.
  bool Check(Handle handle, const char* who);
  bool IsLive(Handle handle) const { return live_.count(handle) > 0; }
  size_t live_count() const { return live_.size(); }
  // The handle's bytes (empty for an unknown handle).
  std::string Bytes(Handle handle) const;

  Ptr Lock(Handle handle);
  void Unlock(Handle handle);

  // The plug-in disposes of a handle; it must be live and its own.
  void DisposeByPlugin(Handle handle);
  // The plug-in hands a handle it owns to the host.
  void Adopt(Handle handle);
  // The host releases a handle of its own.
  void DisposeByHost(Handle handle);

  // Records every plug-in owned handle not yet reported as a leak.
  void ReportLeaks(const std::string& when);

 private:
  void Release(Handle handle);
  bool GuardIntact(const HostHandleRecord& record) const;

  HostViolations& violations_;
  std::set<Handle> live_;
  FreedAddresses freed_;
};
