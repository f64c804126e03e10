#include "common/FilterFileSelector.h"

#include "common/FileAccess.h"

void HandleFilterFile(FormatRecord* record, PluginData*, int16_t* result) {
  // The host only needs yes or no: any failure reads as "not a WebP file".
  if (!CheckWebPSignature(record, result, nullptr)) *result = formatCannotRead;
}
