/*
 * Produces what the preview shows by encoding the frames, wrapping the result into a complete file
 * and decoding that file again, so the preview carries the real compression losses.
 * PreparePreviewImages must run first: it allocates every pixel buffer, and ComputePreviewImages
 * then only fills them and fails when a decoded size does not match. The bare encoded image is
 * kept apart from the wrapped file, so changed metadata or loop settings need only a new wrapping.
 * All results live in PreviewJobImages until ReleasePreviewJobImages.
 */
#include "plugin/PreviewImages.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "core/FrameDecoder.h"
#include "core/FrameEncoder.h"
#include "core/MetadataExport.h"
#include "core/WebPOwners.h"
#include "plugin/PreviewGeometry.h"

namespace {

// Copies a canvas of tightly packed RGBA rows into a buffer of the same size.
void CopyCanvas(const uint8_t* canvas, PixelBuffer* frame) {
  const size_t row_bytes = static_cast<size_t>(frame->width) * 4;
  // The buffer's rows may be padded, so the destination steps by its own stride while the canvas
  // steps by width * 4.
  const size_t stride = static_cast<size_t>(frame->rowBits / 8);
  uint8_t* destination = static_cast<uint8_t*>(frame->data);
  for (int32_t y = 0; y < frame->height; ++y) {
    std::memcpy(destination + stride * y, canvas + row_bytes * y, row_bytes);
  }
}

// Whether a prepared buffer takes an 8-bit RGBA image of this size as it is:
// the job may not ask the host for other memory.
bool Takes(const PixelBuffer& buffer, int64_t width, int64_t height) {
  return buffer.data != nullptr && buffer.channels == 4 && buffer.depth == 8 &&
         buffer.width == width && buffer.height == height;
}

// On failure the buffers allocated so far stay in the list, to be freed by
// ReleasePreviewJobImages.
bool PrepareFrames(FrameList* list, size_t count, int32_t width, int32_t height) {
  ResizeFrameList(list, count);
  for (FrameBuffer& frame : *list) {
    if (!AllocatePixelBuffer(&frame.pixels, width, height, 4, 8)) return false;
  }
  return true;
}

// No monitor means that the work cannot be cancelled.
bool MayGoOn(EncodeMonitor* monitor) { return monitor == nullptr || monitor->MayGoOn(); }

// The animation encoder counts the steps of a save, the frames' gathering
// first; a job gathers nothing, so its share starts at the first frame's
// encode.
class AnimationEncodeShare : public EncodeMonitor {
 public:
  AnimationEncodeShare(EncodeMonitor* job, size_t frames)
      : job_(job), gathered_(static_cast<int64_t>(frames)) {}
  bool Advance(int64_t done, int64_t total) override {
    // Both numbers lose the gathering steps: with 5 frames, step 7 of 12 is passed on as step 2 of
    // 7.
    return job_->Advance(done - gathered_, total - gathered_);
  }
  bool MayGoOn() override { return job_->MayGoOn(); }

 private:
  EncodeMonitor* job_;
  int64_t gathered_;
};

bool EncodeImage(const FrameList& frames, const WriteConfig& settings, WebPData* image,
                 EncodeMonitor* monitor) {
  // The share calls its job without a null check, so a missing monitor must take this path.
  if (monitor == nullptr || !settings.animation) {
    return EncodeFrames(&frames, settings, image, monitor);
  }
  AnimationEncodeShare share(monitor, frames.size());
  return EncodeFrames(&frames, settings, image, &share);
}

bool DecodeFile(const WriteConfig& settings, PreviewJobImages* images) {
  if (settings.animation) {
    return DecodeAnimationPreview(images->file, &images->decoded, &images->frame_count);
  }
  // A still needs exactly one prepared buffer.
  if (images->decoded.size() != 1) return false;
  images->frame_count = 1;
  return DecodeStillPreview(images->file, &images->decoded[0].pixels);
}

// Every scaled buffer was prepared at the overview's size, so the reduction
// (which keeps a destination of the asked shape) asks for no memory.
bool ReduceForOverview(PreviewJobImages* images, EncodeMonitor* monitor) {
  // No scaled buffers were prepared because the image fits the preview area at full size.
  if (images->scaled.empty()) return true;
  if (images->scaled.size() < images->frame_count) return false;
  for (size_t i = 0; i < images->frame_count; ++i) {
    if (!MayGoOn(monitor)) return false;
    PixelBuffer& scaled = images->scaled[i].pixels;
    if (!ScalePixelBuffer(&images->decoded[i].pixels, &scaled, scaled.width, scaled.height)) {
      return false;
    }
    images->scaled[i].duration_ms = images->decoded[i].duration_ms;
  }
  return true;
}

}  // namespace

void ReleasePreviewJobImages(PreviewJobImages* images) {
  ReleaseWebPData(&images->image);
  ReleaseWebPData(&images->file);
  ClearFrameList(&images->decoded);
  ClearFrameList(&images->scaled);
  images->frame_count = 0;
}

// Starts by releasing the previous job's results, so the same images can be prepared again.
bool PreparePreviewImages(const FrameList& frames, const VRect& area, PreviewJobImages* images) {
  ReleasePreviewJobImages(images);
  if (frames.empty()) return false;
  const PixelBuffer& first = frames[0].pixels;
  if (!PrepareFrames(&images->decoded, frames.size(), first.width, first.height)) return false;
  // Measured against the whole area, not the overview pane: an image that fits it needs no reduced
  // copy, and the empty scaled list records that.
  if (first.width <= RectWidth(area) && first.height <= RectHeight(area)) return true;
  const VRect pane = OverviewPane(area);
  int32_t width = first.width;
  int32_t height = first.height;
  FitInside(&width, &height, RectWidth(pane), RectHeight(pane));
  return PrepareFrames(&images->scaled, frames.size(), width, height);
}

// Each step runs only if the one before succeeded. A cancel is also checked between wrapping and
// decoding; on false, partial results stay in images for the caller to release. Being noexcept, an
// exception that escaped a step would end the process.
bool ComputePreviewImages(const FrameList& frames, const WriteConfig& settings,
                          const MetadataSlot metadata[kMetadataSlotCount], PreviewJobImages* images,
                          EncodeMonitor* monitor) noexcept {
  return EncodeImage(frames, settings, &images->image, monitor) &&
         WrapEncodedImage(images->image, settings, metadata, &images->file) && MayGoOn(monitor) &&
         DecodeFile(settings, images) && ReduceForOverview(images, monitor);
}

bool DecodeAnimationPreview(const WebPData& file, FrameList* decoded, size_t* count) {
  *count = 0;
  const AnimDecoderPtr decoder = NewAnimationDecoder(file);
  if (decoder == nullptr) return false;
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) return false;
  // Fewer frames than prepared are accepted, since the animation encoder may merge identical ones;
  // more would have no buffer to go to.
  if (info.frame_count < 1 || info.frame_count > decoded->size()) return false;
  int previous_timestamp = 0;
  size_t done = 0;
  while (done < info.frame_count && WebPAnimDecoderHasMoreFrames(decoder.get())) {
    FrameBuffer& frame = (*decoded)[done];
    if (!Takes(frame.pixels, info.canvas_width, info.canvas_height)) return false;
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) return false;
    // The decoder reports when each frame ends, so the duration is the difference: timestamps 100
    // and 250 give 100 and 150 ms.
    frame.duration_ms = timestamp - previous_timestamp;
    // The canvas belongs to the decoder and is overwritten by the next frame, so it is copied at
    // once.
    CopyCanvas(canvas, &frame.pixels);
    previous_timestamp = timestamp;
    ++done;
  }
  *count = done;
  // The loop can also stop early when the decoder runs out of frames, which counts as failure
  // although count tells how many were filled.
  return done == info.frame_count;
}

bool DecodeStillPreview(const WebPData& file, PixelBuffer* decoded) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  if (WebPGetFeatures(file.bytes, file.size, &config.input) != VP8_STATUS_OK) return false;
  // The size is checked from the header before decoding, because the pixels go straight into this
  // buffer.
  if (!Takes(*decoded, config.input.width, config.input.height)) return false;

  const size_t stride = static_cast<size_t>(decoded->rowBits / 8);
  config.output.colorspace = MODE_RGBA;
  // Marks the memory as the caller's: libwebp writes into it but neither allocates nor frees it.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = static_cast<uint8_t*>(decoded->data);
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = stride * static_cast<size_t>(decoded->height);
  // Frees whatever the decoder attaches to the output on every return from here, leaving the
  // external pixels alone.
  DecBufferOwner output(&config.output);
  return WebPDecode(file.bytes, file.size, &config) == VP8_STATUS_OK;
}

// Equal here means that the whole file can be kept, metadata and loop count included.
bool SameFileSettings(const WriteConfig& a, const WriteConfig& b) {
  return a.quality == b.quality && a.compression == b.compression && a.keep_exif == b.keep_exif &&
         a.keep_xmp == b.keep_xmp && a.keep_color_profile == b.keep_color_profile &&
         a.loop_forever == b.loop_forever && a.animation == b.animation;
}

// Leaves out the loop and keep flags, which WrapEncodedImage applies: settings that differ only
// there can share one encoded image.
bool SameImageSettings(const WriteConfig& a, const WriteConfig& b) {
  return a.quality == b.quality && a.compression == b.compression && a.animation == b.animation;
}

bool WrapEncodedImage(const WebPData& image, const WriteConfig& settings,
                      const MetadataSlot metadata[kMetadataSlotCount], WebPData* file) {
  ReleaseWebPData(file);
  // Works on a copy, so the encoded image stays unchanged and can be wrapped again with other
  // settings.
  if (!WebPDataCopy(&image, file)) return false;
  return SetLoopCount(settings, file) && AddMetadataChunks(settings, metadata, file);
}
