// The size-estimate selectors.
#pragma once

#include "core/PluginData.h"

void HandleEstimatePrepare(FormatRecord* record, PluginData* data, int16_t* result);
// Minimum and maximum are equal once data->encoded holds bytes; before that the maximum is a
// computed bound.
void HandleEstimateStart(FormatRecord* record, PluginData* data, int16_t* result);
