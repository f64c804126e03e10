// The size-estimate selectors.
#pragma once

#include "common/PluginData.h"

void HandleEstimatePrepare(FormatRecord* record, PluginData* data, int16_t* result);
// An already encoded file gives its own size as both bounds.
void HandleEstimateStart(FormatRecord* record, PluginData* data, int16_t* result);
