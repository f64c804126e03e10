// Opening a WebP file: the read and read-layer selectors.
#pragma once

#include "core/PluginData.h"

void ReadStart(FormatRecord* record, PluginData* data, int16_t* result);
void ReadContinue(FormatRecord* record, PluginData* data, int16_t* result);
void ReadFinish(FormatRecord* record, PluginData* data, int16_t* result);

void ReadLayerStart(FormatRecord* record, PluginData* data, int16_t* result);
void ReadLayerContinue(FormatRecord* record, PluginData* data, int16_t* result);
void ReadLayerFinish(FormatRecord* record, PluginData* data, int16_t* result);
