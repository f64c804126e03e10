// The host's basic suite for tests that link the core and call it directly,
// without a loaded module or the simulated host: it serves the suites a test
// names, each by its exact name and version, to the core's suite cache, and
// counts the requests. Only one may exist at a time.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "core/HostSuites.h"
#include "interface/HostInterface.h"

class CoreSuites {
 public:
  // Becomes the core's basic suite, with the core's suite cache emptied.
  CoreSuites() {
    current_ = this;
    ReleaseHostSuites();
    SetBasicSuite(&basic_);
  }
  // Takes back what the core still holds and leaves it without a basic suite.
  ~CoreSuites() {
    ReleaseHostSuites();
    SetBasicSuite(nullptr);
    current_ = nullptr;
  }
  CoreSuites(const CoreSuites&) = delete;
  CoreSuites& operator=(const CoreSuites&) = delete;

  // From now on a request for this suite gets `table`, or, when `error` is not
  // 0, that error and no suite. A suite never served is refused with -1.
  void Serve(const char* name, int32_t version, const void* table, SPErr error = 0) {
    served_[{name, version}] = Served{table, error};
  }
  // What the core is given as its basic suite.
  SPBasicSuite* basic_suite() { return &basic_; }
  // The requests for a served suite, answered or refused.
  int acquisitions(const std::string& name) const {
    const auto found = acquisitions_.find(name);
    return found == acquisitions_.end() ? 0 : found->second;
  }

 private:
  struct Served {
    const void* table;
    SPErr error;
  };

  static SPErr Acquire(const char* name, int32_t version, const void** suite) {
    *suite = nullptr;
    const auto found = current_->served_.find({name, version});
    if (found == current_->served_.end()) return -1;
    ++current_->acquisitions_[name];
    if (found->second.error != 0) return found->second.error;
    *suite = found->second.table;
    return 0;
  }
  static SPErr Release(const char*, int32_t) { return 0; }

  static inline CoreSuites* current_ = nullptr;
  SPBasicSuite basic_ = {Acquire, Release, nullptr, nullptr, nullptr, nullptr, nullptr};
  std::map<std::pair<std::string, int32_t>, Served> served_;
  std::map<std::string, int> acquisitions_;
};
