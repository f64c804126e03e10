#include "common/PrepareSelectors.h"

#include "common/FileAccess.h"
#include "common/ScriptParameters.h"

void HandlePrepare(FormatRecord* record, PluginData*, int16_t* result) {
  record->maxData = 0;
  bool use_preview = false;  // taken from the descriptor and dropped
  ReadScriptParameters(record, nullptr, &use_preview, result);
  // A host that believes the claim may hand over a descriptor and no usable
  // handle, so the plug-in claims only the access it really uses.
  record->pluginUsingPOSIXIO =
      record->hostSupportsPOSIXIO != 0 && FileAccessUsesPosixDescriptor() ? 1 : 0;
}
