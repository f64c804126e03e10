// The ChannelPorts suite: the save-side document model answers through the
// hooks; without one every read fails.
#include "ServedTables.h"
#include "SimulatedHost.h"

namespace {

SPErr CanRead(PIChannelPort port, Boolean* canRead) {
  const ServedCall call = ServeCall(HostCall::kChannelPortsCanRead, kPSChannelPortsSuite);
  if (call.host == nullptr || call.fail) return call.error;
  const HostHooks& hooks = call.host->hooks();
  return hooks.can_read ? hooks.can_read(port, canRead) : errPlugInHostInsufficient;
}

SPErr ReadPixelsFromLevel(PIChannelPort port, int32_t level, VRect* writeRect,
                          const PixelMemoryDesc* destination) {
  const ServedCall call = ServeCall(HostCall::kChannelPortsReadPixels, kPSChannelPortsSuite);
  if (call.host == nullptr || call.fail) return call.error;
  const HostHooks& hooks = call.host->hooks();
  return hooks.read_pixels ? hooks.read_pixels(port, level, writeRect, destination)
                           : errPlugInHostInsufficient;
}

const PSChannelPortsSuite3 kChannelPortsSuite = {CanRead, ReadPixelsFromLevel};

}  // namespace

const PSChannelPortsSuite3* ServedChannelPortsSuite() { return &kChannelPortsSuite; }
