#include "common/PrepareSelectors.h"

#include "common/ScriptParameters.h"

void HandlePrepare(FormatRecord* record, PluginData*, int16_t* result) {
  record->maxData = 0;
  bool use_preview = false;  // taken from the descriptor and dropped
  ReadScriptParameters(record, nullptr, &use_preview, result);
  record->pluginUsingPOSIXIO = record->hostSupportsPOSIXIO;
}
