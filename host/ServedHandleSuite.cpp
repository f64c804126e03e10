// The Handle suite and the record's handle procs: two ways to the same
// handles.
#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"

namespace {

// The handle is booked to the plug-in as its holder. The size is passed to the pool unchecked.
Handle HandleNew(int32_t size) {
  const ServedCall call = ServeCall(HostCall::kHandleNew, kPSHandleSuite, std::to_string(size));
  if (call.host == nullptr || call.fail) return nullptr;
  return call.host->handles().New(size, HandleHolder::kPlugin);
}

void HandleDispose(Handle h) {
  const ServedCall call = ServeCall(HostCall::kHandleDispose, kPSHandleSuite);
  // Disposal goes ahead even when a failure is planned for the call, since a void routine cannot
  // report one.
  if (call.host != nullptr) call.host->handles().DisposeByPlugin(h);
}

void HandleSetLock(Handle h, Boolean lock, Ptr* address, Boolean* old_lock) {
  const ServedCall call =
      ServeCall(HostCall::kHandleSetLock, kPSHandleSuite, lock ? "lock" : "unlock");
  if (call.host == nullptr) return;
  HostHandlePool& handles = call.host->handles();
  // The check comes before h is dereferenced. On a bad handle the address is cleared, so the
  // caller is not left with a stale pointer, while old_lock stays unwritten.
  if (!handles.Check(h, "Handle.SetLock")) {
    if (address != nullptr) *address = nullptr;
    return;
  }
  // Read before the lock or unlock below, so the caller gets the state from before this call.
  if (old_lock != nullptr) *old_lock = h->locked;
  // Unlocking needs no address and ignores a planned failure; only locking can be made to fail.
  if (!lock) {
    handles.Unlock(h);
    return;
  }
  if (address == nullptr) {
    call.host->violations().Add("Handle.SetLock locking without a place for the address");
    return;
  }
  *address = call.fail ? nullptr : handles.Lock(h);
}

// 0 stands for a failed call or a bad handle as well as for an empty handle.
int32_t HandleGetSize(Handle h) {
  const ServedCall call = ServeCall(HostCall::kHandleGetSize, kPSHandleSuite);
  if (call.host == nullptr || call.fail) return 0;
  return call.host->handles().Check(h, "Handle.GetSize") ? h->size : 0;
}

// The second argument is ignored. No suite name is passed to ServeCall, because this routine is
// reached through the record and needs no suite acquired.
Ptr LockProc(Handle h, Boolean) {
  const ServedCall call = ServeCall(HostCall::kHandleProcLock, nullptr);
  if (call.host == nullptr || call.fail) return nullptr;
  HostHandlePool& handles = call.host->handles();
  return handles.Check(h, "handleProcs.lockProc") ? handles.Lock(h) : nullptr;
}

// A planned failure has no effect here, and a handle that fails the check is left alone.
void UnlockProc(Handle h) {
  const ServedCall call = ServeCall(HostCall::kHandleProcUnlock, nullptr);
  if (call.host == nullptr) return;
  HostHandlePool& handles = call.host->handles();
  if (handles.Check(h, "handleProcs.unlockProc")) handles.Unlock(h);
}

const PSHandleSuite2 kHandleSuite = {
    HandleNew,
    HandleDispose,
    LUMIVANE_UNEXPECTED(PSHandleSuite2, DisposeRegularHandle),
    HandleSetLock,
    HandleGetSize,
    LUMIVANE_UNEXPECTED(PSHandleSuite2, SetSize),
    LUMIVANE_UNEXPECTED(PSHandleSuite2, RecoverSpace),
};

// Each host copies this table into its own member, so changes made through a record do not reach
// it.
const HandleProcs kHandleProcs = {
    kCurrentHandleProcsVersion,
    kCurrentHandleProcsCount,
    LUMIVANE_UNEXPECTED(HandleProcs, newProc),
    LUMIVANE_UNEXPECTED(HandleProcs, disposeProc),
    LUMIVANE_UNEXPECTED(HandleProcs, getSizeProc),
    LUMIVANE_UNEXPECTED(HandleProcs, setSizeProc),
    LockProc,
    UnlockProc,
    LUMIVANE_UNEXPECTED(HandleProcs, recoverSpaceProc),
    LUMIVANE_UNEXPECTED(HandleProcs, disposeRegularHandleProc),
};

// What the host serves: the whole suite, unless a test thinned it out.
PSHandleSuite2 served_handle_suite = kHandleSuite;

}  // namespace

PSHandleSuite2* ServedHandleSuite() { return &served_handle_suite; }
// Assigns into the same table, so a pointer handed out earlier stays valid and sees the whole
// suite again.
void RestoreServedHandleSuite() { served_handle_suite = kHandleSuite; }
const HandleProcs* ServedHandleProcs() { return &kHandleProcs; }
