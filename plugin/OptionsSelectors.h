// The save-options selectors.
#pragma once

#include "core/PluginData.h"

void HandleOptionsPrepare(FormatRecord* record, PluginData* data, int16_t* result);
void HandleOptionsStart(FormatRecord* record, PluginData* data, int16_t* result,
                        SPPluginRef* plugin_ref);
// True only when every layer name parses as a frame duration and there are 2 to
// kMaxAnimationFrames layers.
bool DetectAnimation(const FormatRecord* record);
