// Counting, logging and failure injection for every call the host serves.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/HostCall.h"

// One entry of the call log, in the order things happened.
struct HostLogEntry {
  enum class Kind {
    kSelector,      // the host called PluginMain; index is the selector
    kCall,          // the plug-in made a host call of kind `call`; index is its
                    // number among the calls of that kind, from 1, as FailCall
                    // counts them
    kRefusedSuite,  // the plug-in asked for a suite, or a version, that the
                    // host does not serve; name is the suite and version
  };
  Kind kind;
  HostCall call = HostCall::kCount;
  int index = 0;
  // What the call concerned, when it names anything: the suite and version
  // acquired, the size asked for, the property key, "lock" or "unlock".
  std::string name;
};

class HostFaults {
 public:
  // Fails the nth call of a kind (1-based, counted from the host's creation)
  // with the given error; 0 picks the kind's usual failure.
  void FailCall(HostCall call, int nth, int32_t error = 0);
  // Fails every call of a kind from now on.
  void FailEveryCall(HostCall call, int32_t error = 0);
  // Drops every failure planned and not yet reached; the counts go on.
  void CancelFailures();

  // Counts and logs one call of a kind, and tells whether it is to fail, and
  // with what.
  bool Take(HostCall call, const std::string& name, int32_t* error);

  int CallCount(HostCall call) const { return counts_[static_cast<size_t>(call)]; }

  void LogSelector(int16_t selector);
  void LogRefusedSuite(std::string suite);
  const std::vector<HostLogEntry>& log() const { return log_; }
  // Empties the log, so that a host serving a long session holds only the
  // calls since (the counts go on).
  void ClearLog() { log_.clear(); }

 private:
  int counts_[kHostCallCount] = {};
  std::map<std::pair<HostCall, int>, int32_t> planned_;
  std::map<HostCall, int32_t> always_;
  std::vector<HostLogEntry> log_;
};
