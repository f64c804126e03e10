/*
 * Gives the served routines one common entry, which applies the host's checks before any work, and
 * one way to report a call to a routine expected to stay unused.
 */
#include "host/ServedTables.h"
#include "host/SimulatedHost.h"
#include "host/UnexpectedRoutine.h"

ServedCall ServeCall(HostCall call, const char* suite_name, const std::string& detail) {
  SimulatedHost* host = SimulatedHost::Current();
  // Without a host there is nowhere to log or count the call.
  if (host == nullptr) return ServedCall{nullptr, true, errPlugInHostInsufficient};
  const char* who = HostCallName(call);
  host->RequireInCall(who);
  if (suite_name != nullptr) host->suites().RequireAcquired(suite_name, who);
  ServedCall served{host, false, 0};
  served.fail = host->TakeCall(call, &served.error, detail);
  return served;
}

void ReportUnexpectedRoutine(const char* name) {
  SimulatedHost* host = SimulatedHost::Current();
  if (host == nullptr) return;
  host->violations().Add(std::string(name) + " called, which the plug-in never needs");
}
