// The GetFileList suite (only its URL routine) and the SP Access suite (only
// the way from a plug-in reference to its module instance).
#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"

namespace {

SPErr BrowseUrl(const char* url) {
  // A null url is logged as "(null)", because building a std::string from a null pointer is
  // undefined.
  const ServedCall call =
      ServeCall(HostCall::kBrowseUrl, kPSGetFileListSuite, url != nullptr ? url : "(null)");
  if (call.host == nullptr || call.fail) return call.error;
  // The null check follows ServeCall, so such a call is still counted and can still take a planned
  // failure first.
  if (url == nullptr) return paramErr;
  // No browser is started; the address is only kept, in call order, for a test to read.
  call.host->browsed_urls().push_back(url);
  return 0;
}

// First half of the way to the module: the plug-in reference gives an access reference, which
// GetAccessInfo turns into the instance.
SPErr GetPluginAccess(SPPluginRef plugin, SPAccessRef* access) {
  const ServedCall call = ServeCall(HostCall::kGetPluginAccess, kSPAccessSuite);
  if (call.host == nullptr || call.fail) return call.error;
  // References are compared by address, so only the one the host put in its records is accepted. A
  // null output pointer ends in the same violation.
  if (access == nullptr || plugin != call.host->plugin_ref()) {
    call.host->violations().Add("SPAccess.GetPluginAccess with an unknown plug-in reference");
    return paramErr;
  }
  *access = call.host->access_ref();
  return 0;
}

SPErr GetAccessInfo(SPAccessRef access, SPPlatformAccessInfo* info) {
  const ServedCall call = ServeCall(HostCall::kGetAccessInfo, kSPAccessSuite);
  if (call.host == nullptr || call.fail) return call.error;
  // The comparison comes before access is followed below, so a foreign pointer is never
  // dereferenced.
  if (info == nullptr || access != call.host->access_ref()) {
    call.host->violations().Add("SPAccess.GetAccessInfo with an unknown access reference");
    return paramErr;
  }
  *info = SPPlatformAccessInfo{};
  // Both fields get the same value, the native handle of the module the host was built with; the
  // rest of the structure stays zeroed.
  info->defaultAccess = access->plugin->instance;
  info->resourceAccess = access->plugin->instance;
  return 0;
}

using FileList = PSGetFileListSuite4;
// Entries are matched to the suite's members by position, so BrowseUrl must stay fourth.
const PSGetFileListSuite4 kGetFileListSuite = {
    LUMIVANE_UNEXPECTED(FileList, GetFileHandleList),
    LUMIVANE_UNEXPECTED(FileList, GetBrowserNameList),
    LUMIVANE_UNEXPECTED(FileList, BrowseUrlWithIndexBrowser),
    BrowseUrl,
    LUMIVANE_UNEXPECTED(FileList, GetBrowserFileSpec),
    LUMIVANE_UNEXPECTED(FileList, GetDefaultSystemScript),
    LUMIVANE_UNEXPECTED(FileList, HasDoubleByteInString),
    LUMIVANE_UNEXPECTED(FileList, GetWebTemplateFolderSpec),
    LUMIVANE_UNEXPECTED(FileList, GetWebTemplateList),
};

// Also matched by position. The two served routines are not neighbours, so an entry added or
// dropped between them would shift GetAccessInfo to another slot.
const SPAccessSuite kAccessSuite = {
    LUMIVANE_UNEXPECTED(SPAccessSuite, AcquirePlugin),
    LUMIVANE_UNEXPECTED(SPAccessSuite, ReleasePlugin),
    GetPluginAccess,
    LUMIVANE_UNEXPECTED(SPAccessSuite, GetAccessPlugin),
    LUMIVANE_UNEXPECTED(SPAccessSuite, GetAccessEntry),
    LUMIVANE_UNEXPECTED(SPAccessSuite, GetAccessCount),
    GetAccessInfo,
    LUMIVANE_UNEXPECTED(SPAccessSuite, GetPluginResourceAccess),
    LUMIVANE_UNEXPECTED(SPAccessSuite, SetPluginResourceAccess),
    LUMIVANE_UNEXPECTED(SPAccessSuite, CallPlugin),
    LUMIVANE_UNEXPECTED(SPAccessSuite, GetCurrentPlugin),
    LUMIVANE_UNEXPECTED(SPAccessSuite, SetCurrentPlugin),
};

}  // namespace

const PSGetFileListSuite4* ServedGetFileListSuite() { return &kGetFileListSuite; }
const SPAccessSuite* ServedAccessSuite() { return &kAccessSuite; }
