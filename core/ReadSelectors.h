// Opening a WebP file: the prepare, filter-file, read and read-layer selectors.
#pragma once

#include "core/PluginData.h"

// Selectors 1 and 13, read prepare and write prepare, which come before
// either sequence and do the same: they take any descriptor the host hands
// over and claim the file access the plug-in uses.
void HandlePrepare(FormatRecord* record, PluginData* data, int16_t* result);
// Selector 17: whether the plug-in can open the host's file.
void HandleFilterFile(FormatRecord* record, PluginData* data, int16_t* result);

void ReadStart(FormatRecord* record, PluginData* data, int16_t* result);
void ReadContinue(FormatRecord* record, PluginData* data, int16_t* result);
void ReadFinish(FormatRecord* record, PluginData* data, int16_t* result);

void ReadLayerStart(FormatRecord* record, PluginData* data, int16_t* result);
void ReadLayerContinue(FormatRecord* record, PluginData* data, int16_t* result);
void ReadLayerFinish(FormatRecord* record, PluginData* data, int16_t* result);
