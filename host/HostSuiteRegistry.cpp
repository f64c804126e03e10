/*
 * Serves suites to the plug-in through a table of C function pointers and keeps count of what it
 * has acquired. The table's entries find the registry through the current SimulatedHost; Acquire
 * and Release then look the name up in one fixed list and require its exact version. Each
 * successful acquisition raises that suite's count and must be matched by one release. The counts
 * are shared by all registries in the process, so they outlive a single host object. Misuse is
 * recorded as a violation, while a request for a suite or version not in the list is only logged
 * as a refusal.
 */
#include "host/HostSuiteRegistry.h"

#include <cstring>

#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"

namespace {

// A plain function pointer carries no object, so the host comes from SimulatedHost::Current();
// with no current host the call fails without being recorded.
SPErr AcquireSuiteEntry(const char* name, int32_t version, const void** suite) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  return host->suites().Acquire(name, version, suite);
}

SPErr ReleaseSuiteEntry(const char* name, int32_t version) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return errPlugInHostInsufficient;
  return host->suites().Release(name, version);
}

const SPBasicSuite kBasicSuite = {
    AcquireSuiteEntry,
    ReleaseSuiteEntry,
    LUMIVANE_UNEXPECTED(SPBasicSuite, IsEqual),
    LUMIVANE_UNEXPECTED(SPBasicSuite, AllocateBlock),
    LUMIVANE_UNEXPECTED(SPBasicSuite, FreeBlock),
    LUMIVANE_UNEXPECTED(SPBasicSuite, ReallocateBlock),
    LUMIVANE_UNEXPECTED(SPBasicSuite, Undefined),
};

}  // namespace

// Indexed by Served::index, not by position in a search, so the indices in the list must stay
// unique and within 0 to 5.
int HostSuiteRegistry::outstanding_[6] = {};

const SPBasicSuite* HostSuiteRegistry::BasicSuite() { return &kBasicSuite; }

// Matches by name alone; callers compare the version themselves. A null name is turned away before
// strcmp could read it.
const HostSuiteRegistry::Served* HostSuiteRegistry::Find(const char* name) {
  static const Served kServed[] = {
      {0, kPSBufferSuite, kPSBufferSuiteVersion1, HostCall::kAcquireBufferSuite,
       ServedBufferSuite()},
      {1, kPSHandleSuite, kPSHandleSuiteVersion2, HostCall::kAcquireHandleSuite,
       ServedHandleSuite()},
      {2, kPIPropertySuite, kPIPropertySuiteVersion, HostCall::kAcquirePropertySuite,
       ServedPropertySuite()},
      {3, kPSChannelPortsSuite, kPSChannelPortsSuiteVersion3, HostCall::kAcquireChannelPortsSuite,
       ServedChannelPortsSuite()},
      {4, kPSGetFileListSuite, kPSGetFileListSuiteVersion4, HostCall::kAcquireGetFileListSuite,
       ServedGetFileListSuite()},
      {5, kSPAccessSuite, kSPAccessSuiteVersion, HostCall::kAcquireAccessSuite,
       ServedAccessSuite()},
  };
  static_assert(sizeof kServed / sizeof kServed[0] == sizeof outstanding_ / sizeof(int),
                "one outstanding count per served suite");
  if (name == nullptr) return nullptr;
  for (const Served& served : kServed) {
    if (std::strcmp(served.name, name) == 0) return &served;
  }
  return nullptr;
}

SPErr HostSuiteRegistry::Acquire(const char* name, int32_t version, const void** suite) {
  std::string detail = std::string(name ? name : "(null)") + " " + std::to_string(version);
  host_.RequireInCall("AcquireSuite");
  if (suite == nullptr) {
    host_.violations().Add("AcquireSuite without a place for the suite: " + detail);
    return errPlugInHostInsufficient;
  }
  const Served* served = Find(name);
  // Asking for an unserved suite is legitimate probing, so it goes to the fault log and not to the
  // violations.
  if (served == nullptr || served->version != version) {
    host_.faults().LogRefusedSuite(detail);
    return errPlugInHostInsufficient;
  }
  int32_t error = 0;
  // When TakeCall returns true the acquisition ends here with its error: no table is handed out
  // and the count stays as it was.
  if (host_.TakeCall(served->acquire_call, &error, detail)) return error;
  *suite = granted_empty_ == served->name ? nullptr : served->table;
  // Counted also when the suite was granted as a null table, since the caller was told it
  // succeeded and owes a release.
  ++outstanding_[served->index];
  return 0;
}

SPErr HostSuiteRegistry::Release(const char* name, int32_t version) {
  std::string detail = std::string(name ? name : "(null)") + " " + std::to_string(version);
  host_.RequireInCall("ReleaseSuite");
  int32_t error = 0;
  // The return value is ignored on purpose of order: the checks below still run, and the error is
  // returned only after the count has dropped.
  host_.TakeCall(HostCall::kReleaseSuite, &error, detail);
  const Served* served = Find(name);
  if (served == nullptr || served->version != version) {
    host_.violations().Add("release of a suite the host never serves: " + detail);
    return errPlugInHostInsufficient;
  }
  int& count = outstanding_[served->index];
  // Keeps the count from going below zero, so a surplus release cannot hide a later leak.
  if (count == 0) {
    host_.violations().Add("release of a suite not acquired: " + detail);
    return errPlugInHostInsufficient;
  }
  --count;
  return error;
}

int HostSuiteRegistry::outstanding(const char* name) const {
  const Served* served = Find(name);
  return served == nullptr ? 0 : outstanding_[served->index];
}

void HostSuiteRegistry::RequireAcquired(const char* name, const char* who) {
  if (outstanding(name) == 0) {
    host_.violations().Add(std::string(who) + " called while its suite is not acquired");
  }
}

void HostSuiteRegistry::ReportUnreleased(const std::string& when) {
  for (const char* name :
       {kPSBufferSuite, kPSHandleSuite, kPIPropertySuite, kPSGetFileListSuite, kSPAccessSuite}) {
    // Reading the count does not clear it: a suite still held is reported again at the next check.
    const int count = outstanding(name);
    if (count > 0) {
      host_.violations().Add(std::string(name) + " still acquired " + when + " (" +
                             std::to_string(count) + " times)");
    }
  }
}
