/*
 * Answers the Buffer suite's allocation and disposal from the current host's buffer pool, once
 * ServeCall has logged the call and decided whether it is to fail.
 */
#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"

namespace {

Ptr BufferNew(uint32_t* requested_size, uint32_t minimum_size) {
  const ServedCall call =
      ServeCall(HostCall::kBufferNew, kPSBufferSuite,
                requested_size != nullptr ? std::to_string(*requested_size) : "without a size");
  // A planned failure answers before the arguments are looked at, so it adds no violation for a
  // missing size.
  if (call.host == nullptr || call.fail) return nullptr;
  if (requested_size == nullptr) {
    call.host->violations().Add("Buffer.New without a requested size");
    return nullptr;
  }
  // The host grants the requested size, which must meet the minimum.
  if (*requested_size < minimum_size) return nullptr;
  // The grant is exact and the size is not written back: 4096 asked with a minimum of 1024 gives
  // 4096.
  return call.host->buffers().New(*requested_size);
}

void BufferDispose(Ptr* buffer) {
  const ServedCall call = ServeCall(HostCall::kBufferDispose, kPSBufferSuite);
  // A planned failure is ignored here, as the routine has no result to report it with.
  if (call.host == nullptr) return;
  if (buffer == nullptr) {
    call.host->violations().Add("Buffer.Dispose without the address of a pointer");
    return;
  }
  if (*buffer != nullptr) call.host->buffers().Dispose(*buffer);
  *buffer = nullptr;
}

const PSBufferSuite1 kBufferSuite = {BufferNew, BufferDispose,
                                     LUMIVANE_UNEXPECTED(PSBufferSuite1, GetSize),
                                     LUMIVANE_UNEXPECTED(PSBufferSuite1, GetSpace)};

}  // namespace

const PSBufferSuite1* ServedBufferSuite() { return &kBufferSuite; }
