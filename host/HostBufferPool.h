// The blocks the host's Buffer suite hands out. Each block carries a guard
// after its end so that a write past the size the plug-in asked for shows up
// as a violation when the block comes back (or is found leaked).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/FreedAddresses.h"
#include "host/HostViolations.h"
#include "interface/HostInterface.h"

class HostBufferPool {
 public:
  explicit HostBufferPool(HostViolations& violations) : violations_(violations) {}

  // A block of `size` bytes, or null when there is no memory for it.
  Ptr New(uint32_t size);
  // Takes a block back. Unknown, already freed or overrun blocks are violations.
  void Dispose(Ptr block);
  bool IsLive(const void* block) const {
    return blocks_.count(static_cast<const char*>(block)) > 0;
  }
  size_t live_count() const { return blocks_.size(); }
  // True when [address, address + bytes) lies inside one live block.
  bool Contains(const void* address, uint64_t bytes) const;

  // Records every live block not yet reported as a leak.
  void ReportLeaks(const std::string& when);

 private:
  struct Block {
    std::unique_ptr<char[]> storage;
    uint32_t size;
    bool reported;
  };
  bool GuardIntact(const Block& block) const;

  HostViolations& violations_;
  std::map<const char*, Block> blocks_;
  FreedAddresses freed_;
};
