/*
 * Both handlers do nothing, so the record, data and result stay unchanged.
 */
#include "OptionsSelectors.h"

void HandleOptionsPrepare(FormatRecord*, PluginData*, int16_t*) {}
void HandleOptionsStart(FormatRecord*, PluginData*, int16_t*, SPPluginRef*) {}
