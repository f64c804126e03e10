// The callbacks of the format record: advanceState, progressProc,
// displayPixels and the resource procs.
#include "ServedTables.h"
#include "SimulatedHost.h"

namespace {

OSErr AdvanceState() {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("advanceState");
  int32_t error = 0;
  if (host->TakeCall(HostCall::kAdvanceState, &error)) return OSErr(error);
  return host->hooks().advance_state ? host->hooks().advance_state() : noErr;
}

void Progress(int32_t done, int32_t total) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return;
  host->RequireInCall("progressProc");
  int32_t error = 0;
  host->TakeCall(HostCall::kProgress, &error, std::to_string(done) + "/" + std::to_string(total));
  if (done < 0 || total < 0 || done > total) {
    host->violations().Add("progressProc with " + std::to_string(done) + " of " +
                           std::to_string(total));
  }
  if (host->hooks().progress) host->hooks().progress(done, total);
}

OSErr DisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                    void* platformContext) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("displayPixels");
  int32_t error = 0;
  if (host->TakeCall(HostCall::kDisplayPixels, &error)) return OSErr(error);
  if (!host->hooks().display_pixels) return errPlugInHostInsufficient;
  return host->hooks().display_pixels(source, srcRect, dstRow, dstCol, platformContext);
}

// The host copies the bytes; the handle stays the plug-in's.
OSErr AddResource(ResType type, Handle data) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("resourceProcs.addProc");
  int32_t error = 0;
  if (host->TakeCall(HostCall::kResourceAdd, &error)) return OSErr(error);
  if (!host->handles().Check(data, "resourceProcs.addProc")) return paramErr;
  host->added_resources().push_back({type, host->handles().Bytes(data)});
  return noErr;
}

ResourceProcs resource_procs = {1, 1, AddResource};

}  // namespace

ResourceProcs* ServedResourceProcs() { return &resource_procs; }
ProgressProc ServedProgressProc() { return Progress; }
AdvanceStateProc ServedAdvanceStateProc() { return AdvanceState; }
DisplayPixelsProc ServedDisplayPixelsProc() { return DisplayPixels; }
