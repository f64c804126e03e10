#include "core/FrameDecoder.h"

#include "core/FrameLayerName.h"
#include "core/HostBuffer.h"
#include "core/PlaneLayout.h"

namespace {

constexpr size_t kLayerNameCapacity = sizeof(PluginData::layer_name) / sizeof(unichar);

}  // namespace

AnimDecoderPtr NewAnimationDecoder(const WebPData& file) {
  // Options are always initialised: the defaults of "no options" are libwebp's
  // to change, and the canvas must be RGBA (the layout told to the host) and
  // decoded on the calling thread.
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return nullptr;
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  return AnimDecoderPtr(WebPAnimDecoderNew(&file, &options));
}

void CreateFrameDecoder(FormatRecord* record, PluginData* data, int16_t* result) {
  // The decoder keeps pointers into file_data, which therefore lives exactly
  // as long as the decoder does (ReleaseFrameDecoder frees both).
  const WebPData file{static_cast<const uint8_t*>(data->file_data),
                      static_cast<size_t>(data->file_size)};
  data->anim_decoder = NewAnimationDecoder(file).release();
  if (data->anim_decoder == nullptr) {
    *result = readErr;
    return;
  }
  WebPAnimInfo info;
  // The canvas is handed over with the row stride of the feature width, so a
  // canvas of any other size would make the host read past it.
  if (!WebPAnimDecoderGetInfo(data->anim_decoder, &info) || info.frame_count == 0 ||
      int64_t(info.canvas_width) != data->decoder_config.input.width ||
      int64_t(info.canvas_height) != data->decoder_config.input.height) {
    *result = readErr;
    ReleaseFrameDecoder(record, data);
    return;
  }
  record->layerData = info.frame_count;
  data->previous_timestamp = 0;
  data->read_continue_took_frame = false;
}

namespace {

bool DeliverNextFrame(FormatRecord* record, PluginData* data, int16_t* result, int32_t layerIndex) {
  if (data->anim_decoder == nullptr || !WebPAnimDecoderHasMoreFrames(data->anim_decoder)) {
    record->data = nullptr;
    return false;
  }
  uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(data->anim_decoder, &canvas, &timestamp)) {
    *result = readErr;
    return false;
  }

  record->theRect = Rect{0, 0, record->imageSize.v, record->imageSize.h};
  record->theRect32 = VRect{0, 0, record->imageSize32.v, record->imageSize32.h};
  SetPlaneLayout(record);

  // The canvas stays the decoder's: the host may look at it only during this
  // one call.
  record->data = canvas;
  *result = record->advanceState != nullptr ? record->advanceState() : errPlugInHostInsufficient;
  if (record->progressProc != nullptr) record->progressProc(1, 1);
  record->data = nullptr;

  if (data->decoder_config.input.has_animation != 0) {
    const int32_t duration = static_cast<int32_t>(int64_t(timestamp) - data->previous_timestamp);
    FormatFrameLayerName(layerIndex, duration, data->layer_name, kLayerNameCapacity);
    record->layerName = data->layer_name;
    data->previous_timestamp = timestamp;
  }
  return true;
}

void RestartFrameDecoder(PluginData* data) {
  WebPAnimDecoderReset(data->anim_decoder);
  data->previous_timestamp = 0;
  data->read_continue_took_frame = false;
}

}  // namespace

bool DeliverDocumentFrame(FormatRecord* record, PluginData* data, int16_t* result) {
  const bool delivered = DeliverNextFrame(record, data, result, 0);
  if (delivered && *result == noErr) data->read_continue_took_frame = true;
  return delivered;
}

// The host may take the document's pixels before the layers or after them.
// The layers are numbered from the first frame, so when read continue has
// already taken frames the decoder starts again at layer 0, rather than
// shifting every layer by those frames.
bool DeliverLayerFrame(FormatRecord* record, PluginData* data, int16_t* result,
                       int32_t layerIndex) {
  if (layerIndex == 0 && data->read_continue_took_frame) RestartFrameDecoder(data);
  return DeliverNextFrame(record, data, result, layerIndex);
}

void ReleaseFrameDecoder(FormatRecord* record, PluginData* data) {
  WebPAnimDecoderDelete(data->anim_decoder);
  data->anim_decoder = nullptr;
  record->data = nullptr;
  FreeHostBuffer(&data->file_data);
}
