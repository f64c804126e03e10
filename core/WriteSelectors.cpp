#include "core/WriteSelectors.h"

#include "core/AnimationLength.h"
#include "core/EncoderFailure.h"
#include "core/FileAccess.h"
#include "core/FrameEncoder.h"
#include "core/HostBuffer.h"
#include "core/ImageGathering.h"
#include "core/MetadataExport.h"
#include "core/PlaneLayout.h"
#include "core/ScriptParameters.h"

namespace {

bool HasBytes(const WebPData& file) { return file.bytes != nullptr && file.size != 0; }

// Gathers the document (every layer as a frame, or the merged image) and
// encodes it into data->encoded, showing the host's progress bar as it goes;
// a cancel by the user ends it with userCanceledErr, a refusal by the encoder
// with its reason in words. The gathered pixels are freed right after their
// one encode.
void EncodeDocument(FormatRecord* record, PluginData* data, int16_t* result) {
  HostProgress progress(record);
  FrameList frames;
  GatherDocumentFrames(record, data, result, data->write_config.animation, &frames, &progress);
  WebPEncodingError failure = VP8_ENC_OK;
  const bool encoded =
      *result == noErr && EncodeFrames(&frames, data->write_config, &data->encoded, &progress,
                                       PixelsAfterEncode::kFreed, &failure);
  if (*result == noErr && progress.cancelled()) *result = userCanceledErr;
  if (!encoded) ReportEncoderRefusal(record, failure, result);
  if (*result == noErr && !encoded) *result = writErr;
}

// The host transfers the image into `data` only so that it goes on to call
// write continue, where the file is written; the pixels are not used.
void RequestDataTransfer(FormatRecord* record, int16_t* result) {
  const int32_t width = HostImageWidth(record);
  const int32_t height = HostImageHeight(record);
  record->theRect32 = VRect{0, 0, height, width};
  if (record->HostSupports32BitCoordinates == 0) {
    // Such a host reads the 16-bit rectangle, and its sizes fit there.
    record->theRect = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  }
  const int64_t size = static_cast<int64_t>(height) * record->rowBytes;
  if (height < 0 || record->rowBytes < 0 || size > UINT32_MAX) {
    *result = memFullErr;
    return;
  }
  AllocateHostBuffer(static_cast<uint32_t>(size), &record->data, result);
}

void ReleaseSaveState(FormatRecord* record, PluginData* data) {
  ReleaseWebPData(&data->encoded);
  ClearMetadataSlots(data->metadata);
  FreeHostBuffer(&record->data);
}

}  // namespace

void WriteStart(FormatRecord* record, PluginData* data, int16_t* result) {
  static constexpr int16_t kPlaneMap[4] = {2, 1, 0, 3};
  for (int i = 0; i < 4; ++i) record->planeMap[i] = kPlaneMap[i];
  SetPlaneLayout(record);
  // A file left by the dialog's preview already carries its metadata.
  if (!HasBytes(data->encoded)) {
    // Also here: a replayed action may reach write start without options.
    if (data->write_config.animation) RefuseOverlongAnimation(record, result);
    if (*result == noErr) EncodeDocument(record, data, result);
    if (*result == noErr &&
        !AddMetadataChunks(data->write_config, data->metadata, &data->encoded)) {
      *result = writErr;
    }
  }
  if (*result == noErr) RequestDataTransfer(record, result);
  if (*result != noErr) FreeHostBuffer(&record->data);
}

void WriteContinue(FormatRecord* record, PluginData* data, int16_t* result) {
  WriteEncodedFile(data->encoded, record, result);
  ReleaseSaveState(record, data);
}

void WriteFinish(FormatRecord* record, PluginData* data, int16_t* result) {
  ReleaseSaveState(record, data);
  if (*result == noErr) WriteScriptParameters(record, data->write_config, result);
}

void WriteLayerContinue(FormatRecord* record, PluginData*, int16_t*) {
  FreeHostBuffer(&record->data);
}
