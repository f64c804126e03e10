// Host suites acquired on first use by name and version, through the basic
// suite that the entry point records on every call, and released together by
// ReleaseHostSuites at the end of an operation sequence.
#pragma once

#include <stdexcept>

#include "interface/HostInterface.h"

// Thrown when the basic suite is missing or the host refuses a suite; the
// entry point turns it into result -1.
class HostSuiteUnavailable : public std::runtime_error {
 public:
  explicit HostSuiteUnavailable(SPErr error)
      : std::runtime_error("host suite unavailable"), error_(error) {}
  SPErr error() const { return error_; }

 private:
  SPErr error_;
};

// The module-wide basic suite; never cleared.
void SetBasicSuite(SPBasicSuite* basic);

// Each returns the cached suite, acquiring it first when the cache entry is
// empty; throws HostSuiteUnavailable when that fails. Never returns null.
const PSBufferSuite1* BufferSuite();
const PSHandleSuite2* HandleSuite();
const PropertyProcs* PropertySuite();
const PSGetFileListSuite4* GetFileListSuite();
const SPAccessSuite* AccessSuite();

// Releases every suite the cache holds and empties its entries. An entry whose
// release cannot be made (no basic suite) keeps its pointer.
void ReleaseHostSuites();
