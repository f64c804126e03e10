#include "FailureSweep.h"

#include <cstdlib>

namespace {

const std::string kSelectorEntry = "PluginMain ";

// The kind whose log name begins the entry, followed by its end or a space.
bool KindOfEntry(const std::string& entry, HostCall* kind) {
  for (size_t i = 0; i < kHostCallCount; ++i) {
    const std::string name = HostCallName(HostCall(i));
    if (entry.compare(0, name.size(), name) == 0 &&
        (entry.size() == name.size() || entry[name.size()] == ' ')) {
      *kind = HostCall(i);
      return true;
    }
  }
  return false;
}

std::string Describe(const SweptCall& call) {
  return call.entry + " (call " + std::to_string(call.nth) + " of its kind, selector " +
         std::to_string(call.selector) + ")";
}

}  // namespace

std::vector<SweptCall> CallsOf(const HostFaults& faults) {
  std::vector<SweptCall> calls;
  int counts[kHostCallCount] = {};
  int16_t selector = -1;
  for (const std::string& entry : faults.log()) {
    if (entry.compare(0, kSelectorEntry.size(), kSelectorEntry) == 0) {
      selector = int16_t(std::atoi(entry.c_str() + kSelectorEntry.size()));
      continue;
    }
    HostCall kind;
    if (!KindOfEntry(entry, &kind)) continue;
    calls.push_back({kind, ++counts[size_t(kind)], selector, entry});
  }
  return calls;
}

bool AnswersNothing(const SweptCall& call) {
  switch (call.kind) {
    case HostCall::kReleaseSuite:
    case HostCall::kBufferDispose:
    case HostCall::kHandleDispose:
    case HostCall::kHandleProcUnlock:
    case HostCall::kProgress:
      return true;
    case HostCall::kHandleSetLock:
      return call.entry.find("unlock") != std::string::npos;
    default:
      return false;
  }
}

int RunFailureSweep(const PluginModule& module, const SweepSequence& sequence) {
  SweepOutcome reference;
  std::vector<SweptCall> calls;
  {
    SimulatedHost host(module);
    reference = sequence.run(host);
    EXPECT_EQ(reference.result, 0) << "the clean run failed";
    host.CheckTeardown();
    EXPECT_TRUE(host.violations().empty()) << "clean run:\n" << host.violations().Report();
    calls = CallsOf(host.faults());
  }
  EXPECT_FALSE(calls.empty());
  for (const SweptCall& call : calls) {
    SCOPED_TRACE("failing " + Describe(call));
    SimulatedHost host(module);
    host.faults().FailCall(call.kind, call.nth);
    const SweepOutcome failed = sequence.run(host);
    const SweepExpectation expected = sequence.expect(call);
    EXPECT_EQ(expected.results.count(failed.result), 1u) << "result " << failed.result;
    if (failed.result == 0 && expected.same_outcome) {
      EXPECT_EQ(failed.fingerprint, reference.fingerprint);
    }
    if (sequence.check_failed) sequence.check_failed(call, failed);
    EXPECT_TRUE(host.violations().empty()) << host.violations().Report();

    // Later calls of the failed kind have higher numbers: this run is clean.
    const SweepOutcome again = sequence.run(host);
    EXPECT_EQ(again.result, expected.next_result) << "the run after the failure";
    if (expected.next_result == 0) {
      EXPECT_EQ(again.fingerprint, reference.fingerprint) << "the run after the failure";
    }
    host.CheckTeardown();
    EXPECT_TRUE(host.violations().empty()) << host.violations().Report();
  }
  return int(calls.size());
}
