// Saving a WebP file: the write selectors.
#pragma once

#include "core/PluginData.h"

void WriteStart(FormatRecord* record, PluginData* data, int16_t* result);
void WriteContinue(FormatRecord* record, PluginData* data, int16_t* result);
void WriteFinish(FormatRecord* record, PluginData* data, int16_t* result);
void WriteLayerContinue(FormatRecord* record, PluginData* data, int16_t* result);
