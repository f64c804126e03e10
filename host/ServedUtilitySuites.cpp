// The GetFileList suite (only its URL routine) and the SP Access suite.
#include "ServedTables.h"
#include "SimulatedHost.h"

namespace {

SPErr BrowseUrl(const char* url) {
  const ServedCall call =
      ServeCall(HostCall::kBrowseUrl, kPSGetFileListSuite, url != nullptr ? url : "(null)");
  if (call.host == nullptr || call.fail) return call.error;
  if (url == nullptr) return paramErr;
  call.host->browsed_urls().push_back(url);
  return 0;
}

SPErr GetPluginInstance(SPPluginRef plugin, void** instance) {
  const ServedCall call = ServeCall(HostCall::kGetPluginInstance, kSPAccessSuite);
  if (call.host == nullptr || call.fail) return call.error;
  if (instance == nullptr || plugin != call.host->plugin_ref()) {
    call.host->violations().Add("SPAccess.GetPluginInstance with an unknown plug-in reference");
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
