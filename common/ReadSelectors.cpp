/*
 * The read selectors have empty bodies: record, plug-in data and result come back exactly as
 * passed in.
 */
#include "ReadSelectors.h"

void ReadStart(FormatRecord*, PluginData*, int16_t*) {}
void ReadContinue(FormatRecord*, PluginData*, int16_t*) {}
void ReadFinish(FormatRecord*, PluginData*, int16_t*) {}
void ReadLayerStart(FormatRecord*, PluginData*, int16_t*) {}
void ReadLayerContinue(FormatRecord*, PluginData*, int16_t*) {}
void ReadLayerFinish(FormatRecord*, PluginData*, int16_t*) {}
