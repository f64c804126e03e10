// The ChannelPorts suite: the save-side document model answers through the
// hooks; without one every read fails.
#include "ServedTables.h"
#include "SimulatedHost.h"

namespace {

SPErr CanRead(PIChannelPort port, Boolean* canRead) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("ChannelPorts.CanRead");
  host->suites().RequireAcquired(kPSChannelPortsSuite, "ChannelPorts.CanRead");
  int32_t error = 0;
  if (host->TakeCall(HostCall::kChannelPortsCanRead, &error)) return error;
  if (!host->hooks().can_read) return errPlugInHostInsufficient;
  return host->hooks().can_read(port, canRead);
}

SPErr ReadPixelsFromLevel(PIChannelPort port, int32_t level, VRect* writeRect,
                          const PixelMemoryDesc* destination) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("ChannelPorts.ReadPixelsFromLevel");
  host->suites().RequireAcquired(kPSChannelPortsSuite, "ChannelPorts.ReadPixelsFromLevel");
  int32_t error = 0;
  if (host->TakeCall(HostCall::kChannelPortsReadPixels, &error)) return error;
  if (!host->hooks().read_pixels) return errPlugInHostInsufficient;
  return host->hooks().read_pixels(port, level, writeRect, destination);
}

const PSChannelPortsSuite3 kChannelPortsSuite = {CanRead, ReadPixelsFromLevel};

}  // namespace

const PSChannelPortsSuite3* ServedChannelPortsSuite() { return &kChannelPortsSuite; }
