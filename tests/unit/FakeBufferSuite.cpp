#include "tests/unit/FakeBufferSuite.h"

#include <cstdlib>
#include <cstring>

#include "common/HostSuites.h"

namespace {

FakeBufferSuite* fake = nullptr;

Ptr New(uint32_t* requestedSize, uint32_t) {
  fake->requests.push_back(*requestedSize);
  if (fake->refuse) return nullptr;
  *requestedSize -= fake->shortfall;
  ++fake->live;
  return static_cast<Ptr>(std::malloc(*requestedSize ? *requestedSize : 1));
}

void Dispose(Ptr* buffer) {
  ++fake->disposes;
  if (*buffer != nullptr) --fake->live;
  std::free(*buffer);
  *buffer = nullptr;
}

const PSBufferSuite1 kSuite = {New, Dispose, nullptr, nullptr};

SPErr Acquire(const char* name, int32_t version, const void** suite) {
  if (std::strcmp(name, kPSBufferSuite) != 0 || version != kPSBufferSuiteVersion1) return -1;
  if (fake->refuse_suite) return -1;
  *suite = &kSuite;
  return 0;
}

SPErr Release(const char*, int32_t) { return 0; }

SPBasicSuite basic = {Acquire, Release, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

FakeBufferSuite::FakeBufferSuite() {
  fake = this;
  SetBasicSuite(&basic);
}

FakeBufferSuite::~FakeBufferSuite() {
  ReleaseHostSuites();
  SetBasicSuite(nullptr);
  fake = nullptr;
}
