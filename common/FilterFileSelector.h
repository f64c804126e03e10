// The filter-file selector: whether the plug-in can open the host's file.
#pragma once

#include "common/PluginData.h"

void HandleFilterFile(FormatRecord* record, PluginData* data, int16_t* result);
