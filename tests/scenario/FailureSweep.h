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
// kind (from 1, as HostFaults counts), the selector it came in, and the log
// line the host wrote for it.
struct SweptCall {
  HostCall kind;
  int nth;
  int16_t selector;
  std::string entry;
};

// What a run of the sequence gives: its result and, for a run that succeeded,
// what must equal the clean run's (pixels, names, metadata, file bytes).
struct SweepOutcome {
  int32_t result = 0;
  std::string fingerprint;
};

struct SweepSequence {
  std::function<SweepOutcome(SimulatedHost&)> run;
  // The results a failure of this call may end the sequence with. Calls that
  // cannot report failure (disposals, unlocks, progress) and those whose
  // failure the plug-in deliberately tolerates allow 0 only.
  std::function<std::set<int32_t>(const SweptCall&)> allowed;
};

// The calls of a clean run, in the order the host logged them.
std::vector<SweptCall> CallsOf(const HostFaults& faults);

// Runs the whole sweep with gtest expectations; each failing run carries its
// call in a SCOPED_TRACE. Returns the number of calls swept.
int RunFailureSweep(const PluginModule& module, const SweepSequence& sequence);

// Kinds whose failure the plug-in cannot see: they answer nothing.
bool AnswersNothing(const SweptCall& call);
