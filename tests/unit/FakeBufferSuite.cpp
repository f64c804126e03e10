#include "tests/unit/FakeBufferSuite.h"

#include <cstdlib>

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

}  // namespace

FakeBufferSuite::FakeBufferSuite() {
  fake = this;
  RefuseSuite(false);
}

FakeBufferSuite::~FakeBufferSuite() { fake = nullptr; }

void FakeBufferSuite::RefuseSuite(bool refuse_suite) {
  suites_.Serve(kPSBufferSuite, kPSBufferSuiteVersion1, &kSuite, refuse_suite ? -1 : 0);
}
