#include "ServedTables.h"
#include "SimulatedHost.h"

namespace {

Ptr BufferNew(uint32_t* requestedSize, uint32_t minimumSize) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return nullptr;
  host->RequireInCall("Buffer.New");
  host->suites().RequireAcquired(kPSBufferSuite, "Buffer.New");
  if (requestedSize == nullptr) {
    host->violations().Add("Buffer.New without a requested size");
    return nullptr;
  }
  int32_t error = 0;
  if (host->TakeCall(HostCall::kBufferNew, &error, std::to_string(*requestedSize))) return nullptr;
  // Like the real host, grant less than asked when that still meets the
  // minimum, and tell the plug-in through *requestedSize.
  uint64_t grant = *requestedSize;
  if (grant > host->buffers().grant_limit()) grant = host->buffers().grant_limit();
  if (grant < minimumSize) return nullptr;
  Ptr block = host->buffers().New(uint32_t(grant));
  if (block != nullptr) *requestedSize = uint32_t(grant);
  return block;
}

void BufferDispose(Ptr* buffer) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return;
  host->RequireInCall("Buffer.Dispose");
  host->suites().RequireAcquired(kPSBufferSuite, "Buffer.Dispose");
  int32_t error = 0;
  host->TakeCall(HostCall::kBufferDispose, &error);
  if (buffer == nullptr) {
    host->violations().Add("Buffer.Dispose without the address of a pointer");
    return;
  }
  if (*buffer != nullptr) host->buffers().Dispose(*buffer);
  *buffer = nullptr;
}

const PSBufferSuite1 kBufferSuite = {BufferNew, BufferDispose};

}  // namespace

const PSBufferSuite1* ServedBufferSuite() { return &kBufferSuite; }
