// The ChannelPorts suite: the save-side document model answers through the
// hooks; without one every read fails.
#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"

namespace {

// Whether a port is readable is the hook's answer; this routine never writes to readable itself,
// so on every early return the caller's value stays as it was.
SPErr CanRead(PIChannelPort port, Boolean* readable) {
  const ServedCall call = ServeCall(HostCall::kChannelPortsCanRead, kPSChannelPortsSuite);
  // One return serves both cases: without a host the error is errPlugInHostInsufficient, and for a
  // planned failure it is the one TakeCall filled in.
  if (call.host == nullptr || call.fail) return call.error;
  const HostHooks& hooks = call.host->hooks();
  return hooks.can_read ? hooks.can_read(port, readable) : errPlugInHostInsufficient;
}

// Level, rectangle and destination go to the hook unchecked. The rectangle is not const, so the
// hook can change it for the caller.
SPErr ReadPixelsFromLevel(PIChannelPort port, int32_t level, VRect* write_rect,
                          const PixelMemoryDesc* destination) {
  const ServedCall call = ServeCall(HostCall::kChannelPortsReadPixels, kPSChannelPortsSuite);
  if (call.host == nullptr || call.fail) return call.error;
  const HostHooks& hooks = call.host->hooks();
  return hooks.read_pixels ? hooks.read_pixels(port, level, write_rect, destination)
                           : errPlugInHostInsufficient;
}

using Ports = PSChannelPortsSuite1;
// The entries are positional and must keep the member order of PSChannelPortsSuite1. One moved to
// a slot with the same signature would still compile and answer the wrong call.
const PSChannelPortsSuite1 kChannelPortsSuite = {
    LUMIVANE_UNEXPECTED(Ports, CountLevels),
    LUMIVANE_UNEXPECTED(Ports, GetDepth),
    LUMIVANE_UNEXPECTED(Ports, GetDataBounds),
    LUMIVANE_UNEXPECTED(Ports, GetWriteLimit),
    LUMIVANE_UNEXPECTED(Ports, GetTilingGrid),
    LUMIVANE_UNEXPECTED(Ports, GetSupportRect),
    LUMIVANE_UNEXPECTED(Ports, GetDependentRect),
    CanRead,
    LUMIVANE_UNEXPECTED(Ports, CanWrite),
    ReadPixelsFromLevel,
    LUMIVANE_UNEXPECTED(Ports, WritePixelsToBaseLevel),
    LUMIVANE_UNEXPECTED(Ports, ReadScaledPixels),
    LUMIVANE_UNEXPECTED(Ports, FindSourceForScaledRead),
    LUMIVANE_UNEXPECTED(Ports, New),
    LUMIVANE_UNEXPECTED(Ports, Dispose),
    LUMIVANE_UNEXPECTED(Ports, SupportsOperation),
    LUMIVANE_UNEXPECTED(Ports, ApplyOperation),
    LUMIVANE_UNEXPECTED(Ports, AddOperation),
    LUMIVANE_UNEXPECTED(Ports, RemoveOperation),
    LUMIVANE_UNEXPECTED(Ports, NewCopyOnWrite),
    LUMIVANE_UNEXPECTED(Ports, Freeze),
    LUMIVANE_UNEXPECTED(Ports, Restore),
};

}  // namespace

const PSChannelPortsSuite1* ServedChannelPortsSuite() { return &kChannelPortsSuite; }
