#include "plugin/OptionsSelectors.h"

#include <string>

#include "core/AnimationLength.h"
#include "core/EncoderFailure.h"
#include "core/ErrorString.h"
#include "core/FrameLayerName.h"
#include "core/HostList.h"
#include "core/ImageGathering.h"
#include "core/MetadataExport.h"
#include "core/PlaneLayout.h"
#include "core/ScriptParameters.h"
#include "interface/FormatLimits.h"
#include "plugin/OptionsDialog.h"

namespace {

// The error string is a host byte string, so the text stays plain ASCII.
constexpr char kNotRgbMessage[] = "Image > Mode is not RGB Color";

// RGB at any depth: a deep document may come as mode 3 with its depth, or
// with the deep RGB mode numbers. `depth` says the bits either way.
bool IsRgbMode(int16_t mode) {
  return mode == plugInModeRGBColor || mode == plugInModeRGB48 || mode == plugInModeRGB96;
}

}  // namespace

void HandleOptionsPrepare(FormatRecord* record, PluginData*, int16_t* result) {
  record->maxData = 0;
  if (!IsRgbMode(record->imageMode)) {
    ReportErrorString(record, kNotRgbMessage);
    *result = errReportString;
    return;
  }
  // Refused here, before anything is gathered, rather than as an encoder
  // failure at write start that the host would show as a disk error.
  if (HostImageWidth(record) > kMaxWebPDimension || HostImageHeight(record) > kMaxWebPDimension) {
    ReportErrorString(record, EncoderRefusalMessage(VP8_ENC_ERROR_BAD_DIMENSION).c_str());
    *result = errReportString;
    return;
  }
  // No dialog opens for an animation that the encoder cannot time.
  if (DetectAnimation(record)) RefuseOverlongAnimation(record, result);
}

bool DetectAnimation(const FormatRecord* record) {
  int32_t walked = 0;
  for (const ReadLayerDesc& layer : DocumentLayers(record)) {
    int32_t duration = 0;
    if (!ParseFrameDuration(layer.unicodeName, &duration)) return false;
    ++walked;
  }
  return walked >= 2 && walked <= kMaxAnimationFrames;
}

void HandleOptionsStart(FormatRecord* record, PluginData* data, int16_t* result,
                        SPPluginRef* plugin_ref) {
  WriteConfig& settings = data->write_config;
  ReadScriptParameters(record, &settings, nullptr, result);
  settings.animation = DetectAnimation(record);
  ReleaseWebPData(&data->encoded);
  if (*result == noErr) *result = CollectMetadata(record, data->metadata);

  const PIDescriptorParameters* parameters = record->descriptorParameters;
  const bool show_dialog = parameters == nullptr || parameters->playInfo == plugInDialogDisplay;
  if (show_dialog) {
    // The dialog's worker reads the frames: they go only after it.
    FrameList frames;
    if (*result == noErr) GatherDocumentFrames(record, data, result, settings.animation, &frames);
    if (*result == noErr &&
        !RunOptionsDialog(&settings, data->metadata, plugin_ref ? *plugin_ref : nullptr, &frames,
                          record->depth != 8, &data->encoded, record->displayPixels)) {
      *result = userCanceledErr;
    }
  }
  // The Keep boxes are settled only now: the dialog may have changed them.
  if (*result == noErr) *result = RefuseKeptMetadataWithoutHandles(settings);
  if (*result != noErr) {
    ReleaseWebPData(&data->encoded);
    ClearMetadataSlots(data->metadata);
  }
  record->data = nullptr;
}
