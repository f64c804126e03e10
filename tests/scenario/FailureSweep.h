// The failure sweep: a host sequence run once cleanly to count the host calls
// it makes, then once for every one of those calls with exactly that call
// failing. Each failing run must end with a result its call may cause, leak
// nothing and free nothing twice by the host's accounts, and leave the plug-in
// able to run the same sequence cleanly right after, in the same host.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/SimulatedHost.h"

// One call of the clean run: its kind, its number among the calls of that
// kind (from 1, as HostFaults counts), the selector it came in, and what it
// concerned (HostLogEntry::name).
struct SweptCall {
  HostCall kind;
  int nth;
  int16_t selector;
  std::string name;
};

// What a run of the sequence gives: its result and, for a run that succeeded,
// what must equal the clean run's (pixels, names, metadata, file bytes).
struct SweepOutcome {
  int32_t result = 0;
  std::string fingerprint;
};

// What a failure of one call may lead to.
struct SweepExpectation {
  // The results the sequence may end with. Calls that cannot report failure
  // (disposals, unlocks, progress) and those whose failure the plug-in
  // deliberately tolerates allow 0 only.
  std::set<int32_t> results;
  // Whether a run that still succeeded must give the clean run's outcome: not
  // so when the failed call withheld an input (a setting, a property).
  bool same_outcome = true;
  // What the next run in the same host ends with: 0, unless the plug-in keeps
  // the failure for the rest of the session by design.
  int32_t next_result = 0;
};

struct SweepSequence {
  std::function<SweepOutcome(SimulatedHost&)> run;
  std::function<SweepExpectation(const SweptCall&)> expect;
  // Checks of the sequence's own on a failed run (a save's output file).
  std::function<void(const SweptCall&, const SweepOutcome&)> check_failed;
};

// The host calls of a clean run, in the order the host logged them.
std::vector<SweptCall> CallsOf(const HostFaults& faults);

// Runs the whole sweep with gtest expectations; each failing run carries its
// call in a SCOPED_TRACE. Returns the number of calls swept.
int RunFailureSweep(const PluginModule& module, const SweepSequence& sequence);

// Kinds whose failure the plug-in cannot see: they answer nothing.
bool AnswersNothing(const SweptCall& call);
