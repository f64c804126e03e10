#include "core/ReadSelectors.h"

#include <cstdint>

#include "core/FileAccess.h"
#include "core/FrameDecoder.h"
#include "core/HostBuffer.h"
#include "core/MetadataImport.h"
#include "core/OpenHistoryNote.h"
#include "core/ScriptParameters.h"

namespace {

constexpr Fixed k72PixelsPerInch = 72 << 16;

// A host without 32-bit coordinates reads the size, the rectangle and the
// row stride from 16-bit fields, which a canvas wider or taller than 32767
// pixels (possible in the extended format) turns negative.
bool HostCanDescribe(const FormatRecord* record, const WebPBitstreamFeatures& features) {
  return record->HostSupports32BitCoordinates != 0 ||
         (features.width <= INT16_MAX && features.height <= INT16_MAX);
}

// An 8-bit RGB document with transparency whose four planes are interleaved
// exactly as the decoder's RGBA canvas is, so that frames go over in place.
void DescribeDocument(FormatRecord* record, const WebPBitstreamFeatures& features) {
  record->PluginUsing32BitCoordinates = record->HostSupports32BitCoordinates;
  record->imageMode = plugInModeRGBColor;
  record->imageSize =
      Point{static_cast<int16_t>(features.height), static_cast<int16_t>(features.width)};
  record->imageSize32 = VPoint{features.height, features.width};
  record->depth = 8;
  record->planes = 4;
  record->imageHRes = k72PixelsPerInch;
  record->imageVRes = k72PixelsPerInch;
  record->loPlane = 0;
  record->hiPlane = 3;
  record->colBytes = 4;
  record->rowBytes = features.width * 4;
  record->planeBytes = 1;
  for (int16_t plane = 0; plane < 4; ++plane) record->planeMap[plane] = plane;
  record->transparencyPlane = 3;
  record->transparencyMatting = 0;
}

// Ends a read start: the metadata copies are always emptied, and unless the
// read is kept open the file and any decoder over it are released, also when
// an exception (a host suite that cannot be had) leaves read start.
class ReadStartScope {
 public:
  ReadStartScope(FormatRecord* record, PluginData* data) : record_(record), data_(data) {}
  ReadStartScope(const ReadStartScope&) = delete;
  ReadStartScope& operator=(const ReadStartScope&) = delete;
  ~ReadStartScope() {
    ClearMetadataSlots(data_->metadata);
    if (keep_open_) return;
    try {
      ReleaseFrameDecoder(record_, data_);
    } catch (...) {
      // Only the Buffer suite can be missing here, and without it the file's
      // block cannot be returned anyway; the failure is already reported.
    }
  }
  void KeepOpen() { keep_open_ = true; }

 private:
  FormatRecord* record_;
  PluginData* data_;
  bool keep_open_ = false;
};

}  // namespace

void HandlePrepare(FormatRecord* record, PluginData*, int16_t* result) {
  record->maxData = 0;
  bool use_preview = false;  // taken from the descriptor and dropped
  ReadScriptParameters(record, nullptr, &use_preview, result);
  // A host that believes the claim may hand over a descriptor and no usable
  // handle, so the plug-in claims only the access it really uses.
  record->pluginUsingPOSIXIO =
      record->hostSupportsPOSIXIO != 0 && FileAccessUsesPosixDescriptor() ? 1 : 0;
}

void HandleFilterFile(FormatRecord* record, PluginData*, int16_t* result) {
  // The host only needs yes or no: any failure reads as "not a WebP file".
  if (!CheckWebPSignature(record, result, nullptr)) *result = formatCannotRead;
}

void ReadStart(FormatRecord* record, PluginData* data, int16_t* result) {
  // A read the host abandoned without read finish still holds its decoder.
  if (data->anim_decoder != nullptr || data->file_data != nullptr) {
    ReleaseFrameDecoder(record, data);
  }
  if (!CheckWebPSignature(record, result, &data->file_size)) return;
  ReadWholeFile(data->file_size, &data->file_data, record, result);
  if (*result != noErr) return;

  ReadStartScope scope(record, data);
  const uint8_t* bytes = static_cast<const uint8_t*>(data->file_data);
  const size_t size = static_cast<size_t>(data->file_size);
  if (!WebPInitDecoderConfig(&data->decoder_config) ||
      WebPGetFeatures(bytes, size, &data->decoder_config.input) != VP8_STATUS_OK) {
    *result = readErr;
    return;
  }
  if (!HostCanDescribe(record, data->decoder_config.input)) {
    *result = errPlugInHostInsufficient;
    return;
  }
  if (!ExtractMetadataChunks(bytes, size, data->metadata)) {
    *result = readErr;
    return;
  }
  // Metadata goes to the host before the document is described.
  *result = PassMetadataToHost(record, data->metadata);
  if (*result != noErr) return;
  DescribeDocument(record, data->decoder_config.input);
  CreateFrameDecoder(record, data, result);
  if (*result == noErr) scope.KeepOpen();
}

void ReadContinue(FormatRecord* record, PluginData* data, int16_t* result) {
  DeliverDocumentFrame(record, data, result);
  if (*result != noErr) ReleaseFrameDecoder(record, data);
}

void ReadFinish(FormatRecord* record, PluginData* data, int16_t*) {
  ReleaseFrameDecoder(record, data);
  AddOpenHistoryNote(record);
}

void ReadLayerStart(FormatRecord* record, PluginData* data, int16_t* result) {
  if (*result != noErr) ReleaseFrameDecoder(record, data);
}

void ReadLayerContinue(FormatRecord* record, PluginData* data, int16_t* result) {
  // The host's layer field holds the index of the layer being read.
  DeliverLayerFrame(record, data, result, static_cast<int32_t>(record->layerData));
  if (*result != noErr) ReleaseFrameDecoder(record, data);
}

void ReadLayerFinish(FormatRecord* record, PluginData* data, int16_t* result) {
  ReadLayerStart(record, data, result);
}
