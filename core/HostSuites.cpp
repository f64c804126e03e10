/*
 * Keeps a module-wide table of host suites, filled on demand and emptied in one sweep. The typed
 * getters all go through CachedSuite, which asks the basic suite only when the table has no
 * pointer yet. SetBasicSuite must therefore run before the first getter, and its pointer must
 * still be valid when ReleaseHostSuites gives the suites back.
 */
#include "core/HostSuites.h"

namespace {

SPBasicSuite* basic_suite = nullptr;

struct HostSuiteCacheEntry {
  const char* name;
  int32_t version;
  const void* suite;
  SPErr last_error;
};

// These ids index host_suite_cache, so their order must match its initialisers; kHostSuiteCount
// stays last to size it.
enum HostSuiteId { kBuffer, kHandle, kProperty, kGetFileList, kAccess, kHostSuiteCount };

// The suite cache: one entry per suite the plug-in uses (the ChannelPorts
// suite is held in PluginData instead and never released).
HostSuiteCacheEntry host_suite_cache[kHostSuiteCount] = {
    {kPSBufferSuite, kPSBufferSuiteVersion1, nullptr, 0},
    {kPSHandleSuite, kPSHandleSuiteVersion2, nullptr, 0},
    {kPIPropertySuite, kPIPropertySuiteVersion, nullptr, 0},
    {kPSGetFileListSuite, kPSGetFileListSuiteVersion4, nullptr, 0},
    {kSPAccessSuite, kSPAccessSuiteVersion, nullptr, 0},
};

const void* CachedSuite(HostSuiteId id) {
  HostSuiteCacheEntry& entry = host_suite_cache[id];
  if (entry.suite != nullptr) return entry.suite;
  if (basic_suite == nullptr || basic_suite->AcquireSuite == nullptr) {
    throw HostSuiteUnavailable(errPlugInHostInsufficient);
  }
  const void* suite = nullptr;
  entry.last_error = basic_suite->AcquireSuite(entry.name, entry.version, &suite);
  // The entry's pointer is still null here, so a later call tries the host again.
  if (entry.last_error != 0) throw HostSuiteUnavailable(entry.last_error);
  // Success without a pointer also counts as failure, which keeps the getters from returning null.
  if (suite == nullptr) throw HostSuiteUnavailable(errPlugInHostInsufficient);
  entry.suite = suite;
  return suite;
}

}  // namespace

void SetBasicSuite(SPBasicSuite* basic) { basic_suite = basic; }

const PSBufferSuite1* BufferSuite() {
  return static_cast<const PSBufferSuite1*>(CachedSuite(kBuffer));
}
const PSHandleSuite2* HandleSuite() {
  return static_cast<const PSHandleSuite2*>(CachedSuite(kHandle));
}
const PropertyProcs* PropertySuite() {
  return static_cast<const PropertyProcs*>(CachedSuite(kProperty));
}
const PSGetFileListSuite4* GetFileListSuite() {
  return static_cast<const PSGetFileListSuite4*>(CachedSuite(kGetFileList));
}
const SPAccessSuite* AccessSuite() {
  return static_cast<const SPAccessSuite*>(CachedSuite(kAccess));
}

void ReleaseHostSuites() {
  for (HostSuiteCacheEntry& entry : host_suite_cache) {
    if (entry.suite == nullptr) continue;
    if (basic_suite == nullptr || basic_suite->ReleaseSuite == nullptr) continue;
    basic_suite->ReleaseSuite(entry.name, entry.version);
    // Makes the next getter acquire afresh and keeps a repeated call from releasing the suite
    // twice.
    entry.suite = nullptr;
  }
}
