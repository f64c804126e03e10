// The estimate sequence a save runs before writing: prepare, start, continue
// while the plug-in leaves a data request, finish.
#pragma once

#include "host/SimulatedHost.h"

struct EstimateOutcome {
  int16_t result;
  int32_t min_data_bytes;
  int32_t max_data_bytes;
  int continue_calls;
};

// The document as estimate start sees it: size, planes and bytes per plane.
// `layers` goes into the record's layer count.
void DescribeDocumentForEstimate(FormatRecord* record, int32_t width, int32_t height,
                                 int16_t planes, int16_t plane_bytes, int32_t layers);

// Runs selectors 9 to 12 on the record as it stands (no reset: a save runs
// it between options and write on the same record). Stops at the first failure.
EstimateOutcome RunEstimate(SimulatedHost& host);
