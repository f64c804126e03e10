/*
 * Hands out guarded memory blocks and checks them when they come back. New registers a block under
 * its address; Dispose looks it up there, tests the guard and frees it, and the address moves to
 * freed_ so that a second release can be named. ReportLeaks goes through whatever is still
 * registered.
 */
#include "host/HostBufferPool.h"

#include <cstring>
#include <iterator>

namespace {

constexpr size_t kGuardBytes = 16;
constexpr char kGuardByte = char(0xFD);
// Fresh blocks are filled so that a plug-in relying on zeroed memory shows.
constexpr char kFreshByte = char(0xCD);

}  // namespace

Ptr HostBufferPool::New(uint32_t size) {
  // The nothrow form turns a lack of memory into a null answer instead of an exception.
  std::unique_ptr<char[]> storage(new (std::nothrow) char[size_t(size) + kGuardBytes]);
  if (!storage) return nullptr;
  std::memset(storage.get(), kFreshByte, size);
  std::memset(storage.get() + size, kGuardByte, kGuardBytes);
  Ptr block = storage.get();
  freed_.Remove(block);
  blocks_[block] = Block{std::move(storage), size, false};
  return block;
}

bool HostBufferPool::GuardIntact(const Block& block) const {
  const char* guard = block.storage.get() + block.size;
  for (size_t i = 0; i < kGuardBytes; ++i) {
    if (guard[i] != kGuardByte) return false;
  }
  return true;
}

void HostBufferPool::Dispose(Ptr block) {
  auto found = blocks_.find(block);
  if (found == blocks_.end()) {
    violations_.Add(freed_.Contains(block) ? "buffer disposed twice"
                                           : "dispose of a pointer that is no host buffer");
    return;
  }
  // An overrun is recorded, yet the block is still freed below.
  if (!GuardIntact(found->second)) {
    violations_.Add("buffer of " + std::to_string(found->second.size) +
                    " bytes written past its end");
  }
  blocks_.erase(found);
  freed_.Add(block);
}

void HostBufferPool::ReportLeaks(const std::string& when) {
  for (auto& [address, block] : blocks_) {
    // The flag keeps a block that stays live from being reported again at the next call.
    if (block.reported) continue;
    block.reported = true;
    violations_.Add("buffer of " + std::to_string(block.size) + " bytes leaked " + when);
    if (!GuardIntact(block)) {
      violations_.Add("buffer of " + std::to_string(block.size) + " bytes written past its end");
    }
  }
}

bool HostBufferPool::Contains(const void* address, uint64_t bytes) const {
  const char* start = static_cast<const char*>(address);
  auto after = blocks_.upper_bound(start);
  if (after == blocks_.begin()) return false;
  const auto& [block_start, block] = *std::prev(after);
  const uint64_t offset = static_cast<uint64_t>(start - block_start);
  // The first test keeps the subtraction from wrapping, and subtracting avoids an overflow in
  // offset + bytes. In a block of 100 bytes, offset 90 leaves room for 10 bytes but not for 11.
  return offset <= block.size && bytes <= block.size - offset;
}
