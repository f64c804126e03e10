/*
 * Leaves the record, the plug-in data and the result unchanged.
 */
#include "ScriptParameters.h"

void HandlePrepare(FormatRecord*, PluginData*, int16_t*) {}
