// Counting, logging and failure injection for every call the host serves.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HostCall.h"

class HostFaults {
 public:
  // Fails the nth call of a kind (1-based, counted from the host's creation)
  // with the given error; 0 picks the kind's usual failure.
  void FailCall(HostCall call, int nth, int32_t error = 0);
  // Fails every call of a kind from now on.
  void FailEveryCall(HostCall call, int32_t error = 0);

  // Counts one call of a kind and tells whether it is to fail, and with what.
  bool Take(HostCall call, int32_t* error);

  int CallCount(HostCall call) const { return counts_[static_cast<size_t>(call)]; }

  void Log(std::string entry) { log_.push_back(std::move(entry)); }
  const std::vector<std::string>& log() const { return log_; }

 private:
  int counts_[kHostCallCount] = {};
  std::map<std::pair<HostCall, int>, int32_t> planned_;
  std::map<HostCall, int32_t> always_;
  std::vector<std::string> log_;
};
