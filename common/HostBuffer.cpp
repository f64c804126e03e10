#include "HostBuffer.h"

#include "HostSuites.h"

namespace {

// A Buffer suite without its routines is as good as no Buffer suite.
const PSBufferSuite1* UsableBufferSuite() {
  const PSBufferSuite1* suite = BufferSuite();
  if (suite->New == nullptr || suite->Dispose == nullptr) {
    throw HostSuiteUnavailable(errPlugInHostInsufficient);
  }
  return suite;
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

void FreeHostBuffer(HostBuffer* slot) {
  if (slot == nullptr) return;
  Ptr block = static_cast<Ptr>(*slot);
  *slot = nullptr;
  // Made also for an empty slot: the host accepts a null block.
  UsableBufferSuite()->Dispose(&block);
}
