// The Handle suite and the record's handle procs: two ways to the same
// handles.
#include "ServedTables.h"
#include "SimulatedHost.h"

namespace {

SimulatedHost* HostFor(const char* who, bool through_suite) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return nullptr;
  host->RequireInCall(who);
  if (through_suite) host->suites().RequireAcquired(kPSHandleSuite, who);
  return host;
}

Handle HandleNew(int32_t size) {
  SimulatedHost* host = HostFor("Handle.New", true);
  if (host == nullptr) return nullptr;
  int32_t error = 0;
  if (host->TakeCall(HostCall::kHandleNew, &error, std::to_string(size))) return nullptr;
  return host->handles().New(size, HandleOwner::kPlugin);
}

void HandleDispose(Handle h) {
  SimulatedHost* host = HostFor("Handle.Dispose", true);
  if (host == nullptr) return;
  int32_t error = 0;
  host->TakeCall(HostCall::kHandleDispose, &error);
  host->handles().DisposeByPlugin(h);
}

void HandleSetLock(Handle h, Boolean lock, Ptr* address, Boolean* oldLock) {
  SimulatedHost* host = HostFor("Handle.SetLock", true);
  if (host == nullptr) return;
  int32_t error = 0;
  const bool fail = host->TakeCall(HostCall::kHandleSetLock, &error, lock ? "lock" : "unlock");
  if (!host->handles().Check(h, "Handle.SetLock")) {
    if (address != nullptr) *address = nullptr;
    return;
  }
  if (oldLock != nullptr) *oldLock = h->locked;
  if (!lock) {
    host->handles().Unlock(h);
    return;
  }
  if (address == nullptr) {
    host->violations().Add("Handle.SetLock locking without a place for the address");
    return;
  }
  *address = fail ? nullptr : host->handles().Lock(h);
}

int32_t HandleGetSize(Handle h) {
  SimulatedHost* host = HostFor("Handle.GetSize", true);
  if (host == nullptr) return 0;
  int32_t error = 0;
  if (host->TakeCall(HostCall::kHandleGetSize, &error)) return 0;
  return host->handles().Check(h, "Handle.GetSize") ? h->size : 0;
}

Ptr LockProc(Handle h, Boolean) {
  SimulatedHost* host = HostFor("handleProcs.lockProc", false);
  if (host == nullptr) return nullptr;
  int32_t error = 0;
  if (host->TakeCall(HostCall::kHandleProcLock, &error)) return nullptr;
  return host->handles().Check(h, "handleProcs.lockProc") ? host->handles().Lock(h) : nullptr;
}

void UnlockProc(Handle h) {
  SimulatedHost* host = HostFor("handleProcs.unlockProc", false);
  if (host == nullptr) return;
  int32_t error = 0;
  host->TakeCall(HostCall::kHandleProcUnlock, &error);
  if (host->handles().Check(h, "handleProcs.unlockProc")) host->handles().Unlock(h);
}

const PSHandleSuite2 kHandleSuite = {HandleNew, HandleDispose, HandleSetLock, HandleGetSize};
HandleProcs handle_procs = {1, 2, LockProc, UnlockProc};

}  // namespace

const PSHandleSuite2* ServedHandleSuite() { return &kHandleSuite; }
HandleProcs* ServedHandleProcs() { return &handle_procs; }
