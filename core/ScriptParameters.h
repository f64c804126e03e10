// Save settings as the host's scripting parameters: read from an action's
// descriptor, recorded after a save.
#pragma once

#include "core/PluginData.h"

void ReadScriptParameters(FormatRecord* record, WriteConfig* config, bool* use_preview,
                          int16_t* result);
void WriteScriptParameters(FormatRecord* record, const WriteConfig& config, int16_t* result);
