/*
 * Turns each kind of host call into fixed text. The names are string literals, so a caller may
 * keep the pointer for as long as it likes and must not free it.
 */
#include "host/HostCall.h"

const char* HostCallName(HostCall call) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a kind added to the enum without a name here.
  switch (call) {
    case HostCall::kAcquireBufferSuite:
      return "AcquireSuite(Buffer)";
    case HostCall::kAcquireHandleSuite:
      return "AcquireSuite(Handle)";
    case HostCall::kAcquirePropertySuite:
      return "AcquireSuite(Property)";
    case HostCall::kAcquireChannelPortsSuite:
      return "AcquireSuite(ChannelPorts)";
    case HostCall::kAcquireGetFileListSuite:
      return "AcquireSuite(GetFileList)";
    case HostCall::kAcquireAccessSuite:
      return "AcquireSuite(SPAccess)";
    case HostCall::kReleaseSuite:
      return "ReleaseSuite";
    case HostCall::kBufferNew:
      return "Buffer.New";
    case HostCall::kBufferDispose:
      return "Buffer.Dispose";
    case HostCall::kHandleNew:
      return "Handle.New";
    case HostCall::kHandleDispose:
      return "Handle.Dispose";
    case HostCall::kHandleSetLock:
      return "Handle.SetLock";
    case HostCall::kHandleGetSize:
      return "Handle.GetSize";
    // Locking through handleProcs is a separate kind from Handle.SetLock, so the two are counted
    // and made to fail independently.
    case HostCall::kHandleProcLock:
      return "handleProcs.lockProc";
    case HostCall::kHandleProcUnlock:
      return "handleProcs.unlockProc";
    case HostCall::kPropertyGet:
      return "Property.Get";
    case HostCall::kPropertySet:
      return "Property.Set";
    case HostCall::kChannelPortsCanRead:
      return "ChannelPorts.CanRead";
    case HostCall::kChannelPortsReadPixels:
      return "ChannelPorts.ReadPixelsFromLevel";
    case HostCall::kBrowseUrl:
      return "GetFileList.BrowseUrl";
    case HostCall::kGetPluginAccess:
      return "SPAccess.GetPluginAccess";
    case HostCall::kGetAccessInfo:
      return "SPAccess.GetAccessInfo";
    case HostCall::kAdvanceState:
      return "advanceState";
    case HostCall::kProgress:
      return "progressProc";
    case HostCall::kTestAbort:
      return "abortProc";
    case HostCall::kResourceAdd:
      return "resourceProcs.addProc";
    case HostCall::kDisplayPixels:
      return "displayPixels";
    case HostCall::kDescriptorOpenRead:
      return "readDescriptorProcs.openReadDescriptorProc";
    // One kind stands for reading values in general, hence a description here instead of a single
    // procedure's name. The put kind below is named the same way.
    case HostCall::kDescriptorGetValue:
      return "readDescriptorProcs.get value";
    case HostCall::kDescriptorCloseRead:
      return "readDescriptorProcs.closeReadDescriptorProc";
    case HostCall::kDescriptorOpenWrite:
      return "writeDescriptorProcs.openWriteDescriptorProc";
    case HostCall::kDescriptorPut:
      return "writeDescriptorProcs.put value";
    case HostCall::kDescriptorCloseWrite:
      return "writeDescriptorProcs.closeWriteDescriptorProc";
    // kCount is the number of kinds, not a call. It is listed to complete the switch and falls out
    // to the placeholder, as would a value outside the enum.
    case HostCall::kCount:
      break;
  }
  return "?";
}
