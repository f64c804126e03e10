/*
 * Backs the suite with malloc and free. The suite's plain functions find their counters through
 * one file-wide pointer, set by the constructor and cleared by the destructor, so only one fake
 * can be in use at a time.
 */
#include "tests/unit/FakeBufferSuite.h"

#include <cstdlib>

namespace {

FakeBufferSuite* fake = nullptr;

Ptr New(uint32_t* requested_size, uint32_t) {
  fake->requests.push_back(*requested_size);
  if (fake->refuse) return nullptr;
  *requested_size -= fake->shortfall;
  ++fake->live;
  // A grant of zero still allocates one byte.
  return static_cast<Ptr>(std::malloc(*requested_size ? *requested_size : 1));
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
