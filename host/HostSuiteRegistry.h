// The suites the host serves through its basic suite, by exact name and
// version, with a count of the acquisitions each has outstanding.
#pragma once

#include <string>

#include "host/HostCall.h"
#include "interface/HostInterface.h"

class SimulatedHost;

class HostSuiteRegistry {
 public:
  explicit HostSuiteRegistry(SimulatedHost& host) : host_(host) {}

  SPErr Acquire(const char* name, int32_t version, const void** suite);
  SPErr Release(const char* name, int32_t version);

  // From now on an acquisition of this suite answers success but gives no
  // suite, as a broken host might.
  void GrantWithoutSuite(const char* name) { granted_empty_ = name; }

  int outstanding(const char* name) const;
  // A violation naming `who` when the suite is used while not acquired.
  void RequireAcquired(const char* name, const char* who);
  // Violations for every suite still acquired, except the ChannelPorts suite,
  // which the plug-in keeps for as long as it is loaded.
  void ReportUnreleased(const std::string& when);

  static const SPBasicSuite* BasicSuite();

 private:
  struct Served {
    int index;
    const char* name;
    int32_t version;
    HostCall acquire_call;
    const void* table;
  };
  static const Served* Find(const char* name);

  SimulatedHost& host_;
  // The acquisitions outstanding, per served suite. Process-wide, like the
  // real host: the module keeps suites it acquired in one session (after an
  // exception, until its next releasing call) and releases them in the next.
  static int outstanding_[6];
  std::string granted_empty_;
};
