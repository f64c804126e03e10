// The callbacks of the format record: advanceState, progressProc, abortProc,
// displayPixels and the resource procs.
#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"

namespace {

// Without a hook the call succeeds and does nothing, unlike DisplayPixels, which then answers
// errPlugInHostInsufficient.
OSErr AdvanceState() {
  const ServedCall call = ServeCall(HostCall::kAdvanceState, nullptr);
  if (call.host == nullptr || call.fail) return OSErr(call.error);
  const HostHooks& hooks = call.host->hooks();
  return hooks.advance_state ? hooks.advance_state() : noErr;
}

void Progress(int32_t done, int32_t total) {
  const ServedCall call =
      ServeCall(HostCall::kProgress, nullptr, std::to_string(done) + "/" + std::to_string(total));
  // Only a missing host stops the report; a planned failure is ignored, since the routine returns
  // nothing.
  if (call.host == nullptr) return;
  // The host's own check runs before the hook. A report of 2/10 after 3/10 within one plug-in call
  // is noted as a violation there, and the hook still sees it.
  call.host->ReportProgress(done, total);
  if (call.host->hooks().progress) call.host->hooks().progress(done, total);
}

// The user's cancel button: a failure planned for the n-th poll is the user
// cancelling just then.
Boolean TestAbort() {
  const ServedCall call = ServeCall(HostCall::kTestAbort, nullptr);
  // With no host the answer is "not cancelled".
  if (call.host == nullptr) return false;
  const HostHooks& hooks = call.host->hooks();
  // A planned failure answers true without asking the hook, and its error code is dropped because
  // the result is only yes or no. Without a hook the user never cancels otherwise.
  return call.fail || (hooks.abort && hooks.abort());
}

OSErr DisplayPixels(const PSPixelMap* source, const VRect* source_rect, int32_t destination_row,
                    int32_t destination_column, void* platform_context) {
  const ServedCall call = ServeCall(HostCall::kDisplayPixels, nullptr);
  // The host keeps errors in 32 bits, so the cast narrows them to the 16 of OSErr.
  if (call.host == nullptr || call.fail) return OSErr(call.error);
  const HostHooks& hooks = call.host->hooks();
  return hooks.display_pixels ? hooks.display_pixels(source, source_rect, destination_row,
                                                     destination_column, platform_context)
                              : errPlugInHostInsufficient;
}

// The host copies the bytes; the handle stays the plug-in's.
OSErr AddResource(ResType type, Handle data) {
  const ServedCall call = ServeCall(HostCall::kResourceAdd, nullptr);
  if (call.host == nullptr || call.fail) return OSErr(call.error);
  // The handle must pass the pool's check before its bytes are read; otherwise nothing is added.
  if (!call.host->handles().Check(data, "resourceProcs.addProc")) return paramErr;
  // Resources are appended in call order, also when a type repeats, and ResetRecord does not empty
  // the list.
  call.host->added_resources().push_back({type, call.host->handles().Bytes(data)});
  return noErr;
}

// The version and count come first, then the routines in member order. A test can lower the count
// in a host's own copy to make the table look shorter.
const ResourceProcs kResourceProcs = {
    kCurrentResourceProcsVersion,
    kCurrentResourceProcsCount,
    LUMIVANE_UNEXPECTED(ResourceProcs, countProc),
    LUMIVANE_UNEXPECTED(ResourceProcs, getProc),
    LUMIVANE_UNEXPECTED(ResourceProcs, deleteProc),
    AddResource,
};

}  // namespace

const ResourceProcs* ServedResourceProcs() { return &kResourceProcs; }
ProgressProc ServedProgressProc() { return Progress; }
TestAbortProc ServedTestAbortProc() { return TestAbort; }
AdvanceStateProc ServedAdvanceStateProc() { return AdvanceState; }
DisplayPixelsProc ServedDisplayPixelsProc() { return DisplayPixels; }
