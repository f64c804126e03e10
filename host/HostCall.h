// The calls the simulated host serves to a plug-in, as one list: the host
// counts every call by kind, logs it, and can be told to fail any of them.
#pragma once

#include <cstddef>

enum class HostCall {
  kAcquireBufferSuite,
  kAcquireHandleSuite,
  kAcquirePropertySuite,
  kAcquireChannelPortsSuite,
  kAcquireGetFileListSuite,
  kAcquireAccessSuite,
  kReleaseSuite,
  kBufferNew,
  kBufferDispose,
  kHandleNew,
  kHandleDispose,
  kHandleSetLock,
  kHandleGetSize,
  kHandleProcLock,
  kHandleProcUnlock,
  kPropertyGet,
  kPropertySet,
  kChannelPortsCanRead,
  kChannelPortsReadPixels,
  kBrowseUrl,
  kGetPluginAccess,
  kGetAccessInfo,
  kAdvanceState,
  kProgress,
  kTestAbort,
  kResourceAdd,
  kDisplayPixels,
  kDescriptorOpenRead,
  kDescriptorGetValue,
  kDescriptorCloseRead,
  kDescriptorOpenWrite,
  kDescriptorPut,
  kDescriptorCloseWrite,
  kCount
};

constexpr size_t kHostCallCount = static_cast<size_t>(HostCall::kCount);

const char* HostCallName(HostCall call);
