/*
 * Runs one selector on a freshly reset record, then the end-of-sequence checks.
 */
#include "host/FilterFileSequence.h"

int16_t RunFilterFile(SimulatedHost& host) {
  host.ResetRecord();
  const int16_t result = host.Call(formatSelectorFilterFile);
  host.CheckSequenceEnd("filter file");
  return result;
}
