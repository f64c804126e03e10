#include "core/HostBuffer.h"

#include "core/HostSuites.h"

namespace {

// Blocks whose slots went away while the Buffer suite could not be reached.
// A fixed list: recording a block must not need memory of its own.
constexpr size_t kMaxStrandedBlocks = 64;
Ptr stranded_blocks[kMaxStrandedBlocks] = {};
size_t stranded_count = 0;
size_t unlisted_count = 0;  // stranded when the list was full: lost, but counted

// A Buffer suite without its routines is as good as no Buffer suite.
const PSBufferSuite1* UsableBufferSuite() {
  const PSBufferSuite1* suite = BufferSuite();
  if (suite->New == nullptr || suite->Dispose == nullptr) {
    throw HostSuiteUnavailable(errPlugInHostInsufficient);
  }
  return suite;
}

// The suite for a release, or null when it cannot be reached.
const PSBufferSuite1* SuiteForRelease() noexcept {
  try {
    return UsableBufferSuite();
  } catch (...) {
    return nullptr;
  }
}

void HandBackStrandedBlocks(const PSBufferSuite1* suite) noexcept {
  while (stranded_count > 0) {
    Ptr block = stranded_blocks[--stranded_count];
    stranded_blocks[stranded_count] = nullptr;
    suite->Dispose(&block);
  }
}

}  // namespace

void AllocateHostBuffer(uint32_t size, HostBuffer* slot, int16_t* result) {
  if (slot == nullptr) {
    *result = paramErr;
    return;
  }
  uint32_t granted = size;
  *slot = UsableBufferSuite()->New(&granted, size);
  if (*slot == nullptr || granted != size) {
    FreeHostBuffer(slot);
    *result = memFullErr;
  }
}

void FreeHostBuffer(HostBuffer* slot) noexcept {
  if (slot == nullptr) return;
  const PSBufferSuite1* suite = SuiteForRelease();
  if (suite == nullptr) return;
  HandBackStrandedBlocks(suite);
  // Made also for an empty slot: the host accepts a null block.
  Ptr block = static_cast<Ptr>(*slot);
  suite->Dispose(&block);
  *slot = nullptr;
}

void FreeTransientHostBuffer(HostBuffer* slot) noexcept {
  FreeHostBuffer(slot);
  if (slot == nullptr || *slot == nullptr) return;
  if (stranded_count < kMaxStrandedBlocks) {
    stranded_blocks[stranded_count++] = static_cast<Ptr>(*slot);
  } else {
    ++unlisted_count;
  }
  *slot = nullptr;
}

size_t StrandedHostBlockCount() noexcept { return stranded_count + unlisted_count; }
