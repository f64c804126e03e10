// The read- and write-prepare selectors, which come before either sequence.
#pragma once

#include "common/PluginData.h"

// Selectors 1 and 13.
void HandlePrepare(FormatRecord* record, PluginData* data, int16_t* result);
