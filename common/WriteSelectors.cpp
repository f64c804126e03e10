/*
 * The write selectors have empty bodies, so a result set earlier stays set.
 */
#include "WriteSelectors.h"

void WriteStart(FormatRecord*, PluginData*, int16_t*) {}
void WriteContinue(FormatRecord*, PluginData*, int16_t*) {}
void WriteFinish(FormatRecord*, PluginData*, int16_t*) {}
void WriteLayerContinue(FormatRecord*, PluginData*, int16_t*) {}
