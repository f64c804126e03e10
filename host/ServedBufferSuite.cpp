#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"

namespace {

Ptr BufferNew(uint32_t* requestedSize, uint32_t minimumSize) {
  const ServedCall call =
      ServeCall(HostCall::kBufferNew, kPSBufferSuite,
                requestedSize != nullptr ? std::to_string(*requestedSize) : "without a size");
  if (call.host == nullptr || call.fail) return nullptr;
  if (requestedSize == nullptr) {
    call.host->violations().Add("Buffer.New without a requested size");
    return nullptr;
  }
  // The host grants the requested size, which must meet the minimum.
  if (*requestedSize < minimumSize) return nullptr;
  return call.host->buffers().New(*requestedSize);
}

void BufferDispose(Ptr* buffer) {
  const ServedCall call = ServeCall(HostCall::kBufferDispose, kPSBufferSuite);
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
