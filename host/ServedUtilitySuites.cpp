// The GetFileList suite (only its URL routine) and the SP Access suite.
#include "ServedTables.h"
#include "SimulatedHost.h"

namespace {

SPErr BrowseUrl(const char* url) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("GetFileList.BrowseUrl");
  host->suites().RequireAcquired(kPSGetFileListSuite, "GetFileList.BrowseUrl");
  int32_t error = 0;
  if (host->TakeCall(HostCall::kBrowseUrl, &error, url ? url : "(null)")) return error;
  if (url == nullptr) return paramErr;
  host->browsed_urls().push_back(url);
  return 0;
}

SPErr GetPluginInstance(SPPluginRef plugin, void** instance) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  host->RequireInCall("SPAccess.GetPluginInstance");
  host->suites().RequireAcquired(kSPAccessSuite, "SPAccess.GetPluginInstance");
  int32_t error = 0;
  if (host->TakeCall(HostCall::kGetPluginInstance, &error)) return error;
  if (instance == nullptr || plugin != host->plugin_ref()) {
    host->violations().Add("SPAccess.GetPluginInstance with an unknown plug-in reference");
    return paramErr;
  }
  *instance = plugin->instance;
  return 0;
}

const PSGetFileListSuite4 kGetFileListSuite = {nullptr, nullptr, nullptr, BrowseUrl};
const SPAccessSuite3 kAccessSuite = {GetPluginInstance};

}  // namespace

const PSGetFileListSuite4* ServedGetFileListSuite() { return &kGetFileListSuite; }
const SPAccessSuite3* ServedAccessSuite() { return &kAccessSuite; }
