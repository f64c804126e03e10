#include "core/FrameEncoder.h"

#include <cstdint>

#include "core/LumivaneEncodeUtils.h"
#include "core/WebPOwners.h"
#include "interface/FormatLimits.h"

namespace {

// libwebp's progress hook, which the animation encoder carries over to every
// encode it makes of the frame: a zero answer makes WebPAnimEncoderAdd fail.
int AskToGoOn(int, const WebPPicture* picture) {
  return static_cast<EncodeMonitor*>(picture->user_data)->MayGoOn() ? 1 : 0;
}

}  // namespace

bool EncodeAnimation(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                     EncodeMonitor* monitor) {
  if (frames == nullptr || frames->empty() || output == nullptr) return false;
  WebPConfig config;
  if (!WebPConfigInit(&config)) return false;
  ApplyWriteConfig(&config, settings);
  ScopedPicture picture;
  if (!picture.Init()) return false;
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) return false;
  options.anim_params.loop_count = settings.loop_forever ? 0 : 1;
  const PixelBuffer& first = frames->front().pixels;
  AnimEncoderPtr encoder(WebPAnimEncoderNew(first.width, first.height, &options));
  if (!encoder) return false;

  const int64_t total = AnimationProgressTotal(frames->size());
  int64_t step = int64_t(frames->size());  // the frames were gathered before
  auto advance = [&] { return monitor == nullptr || monitor->Advance(++step, total); };
  // The encoder takes 32-bit timestamps; the running sum is kept in 64 bits
  // so that a total past INT32_MAX fails here instead of wrapping.
  int64_t timestamp = 0;
  for (const FrameBuffer& frame : *frames) {
    if (!PictureFromPixelBuffer(config, frame.pixels, picture.get())) return false;
    if (monitor != nullptr) {
      picture->progress_hook = AskToGoOn;
      picture->user_data = monitor;
    }
    if (!WebPAnimEncoderAdd(encoder.get(), picture.get(), static_cast<int>(timestamp), &config)) {
      return false;
    }
    timestamp += frame.duration_ms;
    if (timestamp < 0 || timestamp > kMaxAnimationTime) return false;
    if (!advance()) return false;
  }
  WebPPictureFree(picture.get());
  // A null picture at the end time closes the last frame with its duration.
  if (!WebPAnimEncoderAdd(encoder.get(), nullptr, static_cast<int>(timestamp), nullptr)) {
    return false;
  }
  ScopedWebPData assembled;
  if (!WebPAnimEncoderAssemble(encoder.get(), assembled.get()) || !advance()) return false;
  ReleaseWebPData(output);
  *output = assembled.Release();
  return true;
}

bool EncodeFrames(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                  EncodeMonitor* monitor, PixelsAfterEncode after) {
  if (frames == nullptr) return false;
  if (settings.animation) {
    if (frames->empty() || !EncodeAnimation(frames, settings, output, monitor)) return false;
  } else {
    if (frames->size() != 1 ||
        !EncodeStill((*frames)[0].pixels, settings, output, monitor, after)) {
      return false;
    }
  }
  return output->bytes != nullptr && output->size != 0;
}
