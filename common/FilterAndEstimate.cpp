/*
 * Empty handlers: record, data and result stay as the caller left them.
 */
#include "FilterAndEstimate.h"

void HandleFilterFile(FormatRecord*, PluginData*, int16_t*) {}
void HandleEstimatePrepare(FormatRecord*, PluginData*, int16_t*) {}
void HandleEstimateStart(FormatRecord*, PluginData*, int16_t*) {}
