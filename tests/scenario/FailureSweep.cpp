/*
 * Runs a host sequence once without faults, lists every call it made to the host, then repeats it
 * once per listed call with just that call failing. Each repetition gets a new simulated host, so
 * faults do not add up. The same host then runs the sequence again to show whether the plug-in
 * recovered.
 */
#include "tests/scenario/FailureSweep.h"

namespace {

std::string Describe(const SweptCall& call) {
  std::string text = HostCallName(call.kind);
  if (!call.name.empty()) text += " " + call.name;
  return text + " (call " + std::to_string(call.nth) + " of its kind, selector " +
         std::to_string(call.selector) + ")";
}

}  // namespace

std::vector<SweptCall> CallsOf(const HostFaults& faults) {
  std::vector<SweptCall> calls;
  // Calls take the selector logged most recently before them; -1 marks calls logged before any
  // selector.
  int16_t selector = -1;
  for (const HostLogEntry& entry : faults.log()) {
    switch (entry.kind) {
      case HostLogEntry::Kind::kSelector:
        selector = int16_t(entry.index);
        break;
      case HostLogEntry::Kind::kCall:
        calls.push_back({entry.call, entry.index, selector, entry.name});
        break;
      // A refused suite is not a numbered call, so the sweep cannot fail it.
      case HostLogEntry::Kind::kRefusedSuite:
        break;
    }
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
      // Locking and unlocking share one kind, and only the logged name tells them apart.
      return call.name == "unlock";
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
    // Collected while the host that owns the log still exists.
    calls = CallsOf(host.faults());
  }
  // Without calls the loop below would pass having tested nothing.
  EXPECT_FALSE(calls.empty());
  for (const SweptCall& call : calls) {
    SCOPED_TRACE("failing " + Describe(call));
    SimulatedHost host(module);
    // Kind and number identify the same call again only if the sequence repeats its calls in the
    // same order up to that point.
    host.faults().FailCall(call.kind, call.nth);
    const SweepOutcome failed = sequence.run(host);
    const SweepExpectation expected = sequence.expect(call);
    EXPECT_EQ(expected.results.count(failed.result), 1u) << "result " << failed.result;
    // A tolerated failure may still change the output, so the fingerprint is compared only where
    // the sequence promises the same outcome.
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
  // The count lets a caller check how much was swept.
  return int(calls.size());
}
