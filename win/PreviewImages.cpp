/*
 * Encodes the document into a WebP file, decodes that file back to RGBA frames and shrinks those
 * frames for the overview. ComputePreview runs encoding, metadata and decoding in that order and
 * stops at the first step that fails. The animation setting, not the file's content, picks the
 * decoder. ReduceForOverview is a separate step that works on the decoded list.
 */
#include "win/PreviewImages.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "common/AnimationDecoder.h"
#include "common/FormatLimits.h"
#include "common/FrameEncoding.h"
#include "common/MetadataExport.h"
#include "common/WebPOwners.h"
#include "win/PreviewGeometry.h"

namespace {

// Copies a canvas of tightly packed RGBA rows into a buffer of the same size.
void CopyCanvas(const uint8_t* canvas, PixelBuffer* frame) {
  const size_t row_bytes = static_cast<size_t>(frame->width) * 4;
  const size_t stride = static_cast<size_t>(frame->rowBits / 8);
  uint8_t* destination = static_cast<uint8_t*>(frame->data);
  for (int32_t y = 0; y < frame->height; ++y) {
    // Rows are copied one by one because the destination stride comes from rowBits and may exceed
    // width * 4, while the canvas has no padding.
    std::memcpy(destination + stride * y, canvas + row_bytes * y, row_bytes);
  }
}

// A still must come back with the dimensions of the document's first frame, so `frames` may not be
// empty here; the animation path makes no such comparison.
bool DecodeFile(const FrameList* frames, const WriteConfig& settings, const WebPData& encoded,
                FrameList* decoded) {
  if (settings.animation) return DecodeAnimationPreview(encoded, decoded);
  ResizeFrameList(decoded, 1);
  PixelBuffer& still = (*decoded)[0].pixels;
  if (!DecodeStillPreview(encoded, &still)) return false;
  const PixelBuffer& document = (*frames)[0].pixels;
  return still.width == document.width && still.height == document.height;
}

}  // namespace

bool DecodeAnimationPreview(const WebPData& file, FrameList* decoded) {
  const AnimDecoderPtr decoder = NewAnimationDecoder(file);
  if (decoder == nullptr) return false;
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) return false;
  // Checked before the list is resized, so the count in the file cannot demand an arbitrarily long
  // list.
  if (info.frame_count > kMaxPreviewFrames) return false;

  ResizeFrameList(decoded, info.frame_count);
  int previous_timestamp = 0;
  size_t done = 0;
  while (done < info.frame_count && WebPAnimDecoderHasMoreFrames(decoder.get())) {
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) return false;
    FrameBuffer& frame = (*decoded)[done];
    // The decoder reports when a frame ends, counted from the start of the animation, so a
    // duration is the gap to the previous end: timestamps 40 and 100 give 40 ms and 60 ms.
    frame.duration_ms = timestamp - previous_timestamp;
    if (!AllocatePixelBuffer(&frame.pixels, static_cast<int32_t>(info.canvas_width),
                             static_cast<int32_t>(info.canvas_height), 4, 8)) {
      return false;
    }
    // The canvas belongs to the decoder, which reuses it for the next frame, so the pixels must be
    // copied now.
    CopyCanvas(canvas, &frame.pixels);
    previous_timestamp = timestamp;
    ++done;
  }
  // Fails if the decoder ran out of frames before the announced count was reached.
  return !decoded->empty() && done == decoded->size();
}

bool DecodeStillPreview(const WebPData& file, PixelBuffer* decoded) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  if (WebPGetFeatures(file.bytes, file.size, &config.input) != VP8_STATUS_OK) return false;
  if (!AllocatePixelBuffer(decoded, config.input.width, config.input.height, 4, 8)) return false;

  const size_t stride = static_cast<size_t>(decoded->rowBits / 8);
  config.output.colorspace = MODE_RGBA;
  // With external memory, WebPDecode writes straight into the pixel buffer and leaves its
  // ownership alone; stride and size must therefore describe that buffer exactly.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = static_cast<uint8_t*>(decoded->data);
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = stride * static_cast<size_t>(decoded->height);
  DecBufferOwner output(&config.output);
  return WebPDecode(file.bytes, file.size, &config) == VP8_STATUS_OK;
}

bool ComputePreview(const FrameList* frames, const WriteConfig& settings,
                    const MetadataSlot metadata[kMetadataSlotCount], WebPData* encoded,
                    FrameList* decoded, EncodeMonitor* monitor) {
  if (frames == nullptr) return false;
  if (!EncodeFrames(frames, settings, encoded, monitor)) return false;
  // Metadata goes in before decoding, so the decoded file is the complete one.
  if (!AddMetadataChunks(settings, metadata, encoded)) return false;
  return DecodeFile(frames, settings, *encoded, decoded);
}

bool ReduceForOverview(const FrameList& decoded, const VRect& area, FrameList* scaled) {
  if (decoded.empty()) return false;
  const PixelBuffer& first = decoded[0].pixels;
  // The test uses the whole area, but the reduction below targets the pane within it.
  if (first.width <= RectWidth(area) && first.height <= RectHeight(area)) {
    ClearFrameList(scaled);
    return true;
  }
  const VRect pane = OverviewPane(area);
  int32_t width = first.width;
  int32_t height = first.height;
  // The first frame's size sets one target for all frames.
  FitInside(&width, &height, RectWidth(pane), RectHeight(pane));
  ResizeFrameList(scaled, decoded.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    if (!ScalePixelBuffer(&decoded[i].pixels, &(*scaled)[i].pixels, width, height)) return false;
    (*scaled)[i].duration_ms = decoded[i].duration_ms;
  }
  return true;
}
