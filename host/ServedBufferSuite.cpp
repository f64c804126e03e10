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
  // Like the real host, grant less than asked when that still meets the
  // minimum, and tell the plug-in through *requestedSize.
  HostBufferPool& buffers = call.host->buffers();
  uint64_t grant = *requestedSize;
  if (grant > buffers.grant_limit()) grant = buffers.grant_limit();
  if (grant < minimumSize) return nullptr;
  Ptr block = buffers.New(uint32_t(grant));
  if (block != nullptr) *requestedSize = uint32_t(grant);
  return block;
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
