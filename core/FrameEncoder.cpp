#include "core/FrameEncoder.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/WebPOwners.h"
#include "interface/FormatLimits.h"

void ApplyWriteConfig(WebPConfig* config, const WriteConfig& settings) {
  const int q = settings.quality;
  const int k = settings.compression;
  if (config == nullptr || q < 0 || q > 100) return;
  if (!IsLosslessQuality(q)) {
    config->lossless = 0;
    // Single precision, multiplied before dividing, so that 97 maps to
    // exactly 100.0.
    config->quality = static_cast<float>(q) * 100.0f / 97.0f;
    config->use_sharp_yuv = k == 2 ? 1 : 0;
  } else {
    config->lossless = 1;
    config->near_lossless = q == 98 ? 60 : q == 99 ? 80 : 100;
    config->quality = k == 0 ? 0.0f : k == 2 ? 100.0f : 75.0f;
  }
  config->method = k == 0 ? 1 : k == 2 ? 6 : 4;
  const int alpha_quality = q / 2 + 50;
  config->alpha_quality = alpha_quality > 100 ? 100 : alpha_quality;
}

bool PictureFromPixelBuffer(const WebPConfig& config, const PixelBuffer& buffer,
                            WebPPicture* picture) {
  WebPPictureFree(picture);
  if (buffer.data == nullptr || buffer.width < 1 || buffer.height < 1 || buffer.channels != 4 ||
      buffer.depth != 8) {
    return false;
  }
  picture->use_argb = 1;
  picture->width = buffer.width;
  picture->height = buffer.height;
  // The picture would point at encoder-owned debugging output otherwise.
  assert(!config.show_compressed);
  (void)config;
  // Blue, green, red, alpha bytes read as a little-endian word are the
  // encoder's 0xAARRGGBB; the picture borrows the buffer, no copy is made.
  picture->argb = static_cast<uint32_t*>(buffer.data);
  picture->argb_stride = buffer.width;
  return true;
}

namespace {

// Replaces the picture's borrowed pixels by a copy that the picture owns.
bool TakeOwnCopy(WebPPicture* picture) {
  const uint32_t* borrowed = picture->argb;
  const int borrowed_stride = picture->argb_stride;
  if (!WebPPictureAlloc(picture)) return false;  // drops the view, keeps the size
  const size_t row_bytes = static_cast<size_t>(picture->width) * sizeof(uint32_t);
  for (int y = 0; y < picture->height; ++y) {
    std::memcpy(picture->argb + static_cast<size_t>(y) * picture->argb_stride,
                borrowed + static_cast<size_t>(y) * borrowed_stride, row_bytes);
  }
  return true;
}

// libwebp's progress hook: a zero answer makes WebPEncode stop with
// VP8_ENC_ERROR_USER_ABORT.
int ReportEncodeProgress(int percent, const WebPPicture* picture) {
  return static_cast<EncodeMonitor*>(picture->user_data)->Advance(percent, kStillProgressTotal) ? 1
                                                                                                : 0;
}

// libwebp refuses a lossy picture whose first partition, the modes of every
// macroblock, would pass 512 KiB (VP8_ENC_ERROR_PARTITION0_OVERFLOW): large
// detailed photographs at high quality. Its remedy is partition_limit, which
// makes the encoder spend fewer header bits on intra 4x4 modes; only methods
// 2 and up weigh those bits (methods 0 and 1 pick the modes from the pixels
// alone, whatever the limit), so an encode that overflows is made again at
// method 2 at least, with these limits in turn, until one fits.
constexpr int kPartitionLimits[] = {0, 30, 70, 100};

// The monitor of the attempts of one encode. The first attempt's reports
// pass as they are; a later attempt's run from what the bar shows to its
// end, so the bar never runs backwards and the user can still stop a retry.
class AttemptMonitor : public EncodeMonitor {
 public:
  explicit AttemptMonitor(EncodeMonitor* outer) : outer_(outer) {}

  void StartAgain() { floor_ = highest_; }
  bool Advance(int64_t done, int64_t total) override {
    if (total > 0 && done >= 0 && done <= total) done = floor_ + done * (total - floor_) / total;
    highest_ = std::max(highest_, done);
    return outer_->Advance(done, total);
  }
  bool MayGoOn() override { return outer_->MayGoOn(); }

 private:
  EncodeMonitor* outer_;
  int64_t floor_ = 0;
  int64_t highest_ = 0;
};

// Runs encode(config, monitor), which answers true or leaves libwebp's
// reason in *failure, and while that reason is a partition 0 overflow runs it
// again with the remedy's settings in turn. *failure ends as the last
// attempt's reason (VP8_ENC_OK when it failed for a reason of its own).
template <typename Encode>
bool EncodeFittingPartition0(const WebPConfig& config, EncodeMonitor* monitor,
                             WebPEncodingError* failure, Encode encode) {
  WebPEncodingError reason = VP8_ENC_OK;
  AttemptMonitor attempts(monitor);
  EncodeMonitor* const attempt_monitor = monitor != nullptr ? &attempts : nullptr;
  bool encoded = encode(config, attempt_monitor, &reason);
  const int method = std::max(config.method, 2);
  for (const int limit : kPartitionLimits) {
    if (encoded || reason != VP8_ENC_ERROR_PARTITION0_OVERFLOW) break;
    if (method == config.method && limit <= config.partition_limit) continue;  // tried
    WebPConfig remedy = config;
    remedy.method = method;
    remedy.partition_limit = limit;
    attempts.StartAgain();
    reason = VP8_ENC_OK;
    encoded = encode(remedy, attempt_monitor, &reason);
  }
  if (failure != nullptr) *failure = encoded ? VP8_ENC_OK : reason;
  return encoded;
}

bool EncodeStillWith(const WebPConfig& config, const PixelBuffer& buffer, WebPData* output,
                     EncodeMonitor* monitor, PixelsAfterEncode after, WebPEncodingError* failure) {
  ScopedPicture picture;
  if (!picture.Init() || !PictureFromPixelBuffer(config, buffer, picture.get())) return false;
  // The file must not depend on the settings tried before on the same pixels.
  const bool changes_pixels = config.lossless && !config.exact;
  if (changes_pixels && after == PixelsAfterEncode::kEncodedAgain && !TakeOwnCopy(picture.get())) {
    return false;
  }
  ScopedMemoryWriter writer;
  picture->writer = WebPMemoryWrite;
  picture->custom_ptr = writer.get();
  if (monitor != nullptr) {
    picture->progress_hook = ReportEncodeProgress;
    picture->user_data = monitor;
  }
  if (!WebPEncode(&config, picture.get())) {  // the writer frees its partial output
    *failure = picture->error_code;
    return false;
  }
  // The encoder need not report its last step; the host's bar ends full.
  if (monitor != nullptr && !monitor->Advance(kStillProgressTotal, kStillProgressTotal)) {
    return false;
  }
  ReleaseWebPData(output);
  writer.ReleaseInto(output);
  return true;
}

}  // namespace

bool EncodeStill(const PixelBuffer& buffer, const WriteConfig& settings, WebPData* output,
                 EncodeMonitor* monitor, PixelsAfterEncode after, WebPEncodingError* failure) {
  if (failure != nullptr) *failure = VP8_ENC_OK;
  if (output == nullptr) return false;
  WebPConfig config;
  if (!WebPConfigInit(&config)) return false;  // library and headers disagree
  ApplyWriteConfig(&config, settings);
  return EncodeFittingPartition0(
      config, monitor, failure,
      [&](const WebPConfig& attempt, EncodeMonitor* attempt_monitor, WebPEncodingError* reason) {
        return EncodeStillWith(attempt, buffer, output, attempt_monitor, after, reason);
      });
}

namespace {

// libwebp's progress hook, which the animation encoder carries over to every
// encode it makes of the frame: a zero answer makes WebPAnimEncoderAdd fail.
int AskToGoOn(int, const WebPPicture* picture) {
  return static_cast<EncodeMonitor*>(picture->user_data)->MayGoOn() ? 1 : 0;
}

bool EncodeAnimationWith(const WebPConfig& config, const FrameList& frames,
                         const WriteConfig& settings, WebPData* output, EncodeMonitor* monitor,
                         WebPEncodingError* failure) {
  ScopedPicture picture;
  if (!picture.Init()) return false;
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) return false;
  options.anim_params.loop_count = AnimationLoopCount(settings);
  const PixelBuffer& first = frames.front().pixels;
  AnimEncoderPtr encoder(WebPAnimEncoderNew(first.width, first.height, &options));
  if (!encoder) return false;

  const int64_t total = AnimationProgressTotal(frames.size());
  int64_t step = int64_t(frames.size());  // the frames were gathered before
  auto advance = [&] { return monitor == nullptr || monitor->Advance(++step, total); };
  // The encoder takes 32-bit timestamps; the running sum is kept in 64 bits
  // so that a total past INT32_MAX fails here instead of wrapping.
  int64_t timestamp = 0;
  for (const FrameBuffer& frame : frames) {
    if (!PictureFromPixelBuffer(config, frame.pixels, picture.get())) return false;
    if (monitor != nullptr) {
      picture->progress_hook = AskToGoOn;
      picture->user_data = monitor;
    }
    // The encoder leaves its reason in the picture it was given (its own
    // error text gives only the number).
    if (!WebPAnimEncoderAdd(encoder.get(), picture.get(), static_cast<int>(timestamp), &config)) {
      *failure = picture->error_code;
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

}  // namespace

bool EncodeAnimation(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                     EncodeMonitor* monitor, WebPEncodingError* failure) {
  if (failure != nullptr) *failure = VP8_ENC_OK;
  if (frames == nullptr || frames->empty() || output == nullptr) return false;
  WebPConfig config;
  if (!WebPConfigInit(&config)) return false;
  ApplyWriteConfig(&config, settings);
  // The encoder takes one frame at a time and cannot take one again, so a
  // frame that overflows starts the whole animation again with the remedy,
  // which then holds for every frame.
  return EncodeFittingPartition0(
      config, monitor, failure,
      [&](const WebPConfig& attempt, EncodeMonitor* attempt_monitor, WebPEncodingError* reason) {
        return EncodeAnimationWith(attempt, *frames, settings, output, attempt_monitor, reason);
      });
}

bool EncodeFrames(const FrameList* frames, const WriteConfig& settings, WebPData* output,
                  EncodeMonitor* monitor, PixelsAfterEncode after, WebPEncodingError* failure) {
  if (failure != nullptr) *failure = VP8_ENC_OK;
  if (frames == nullptr) return false;
  if (settings.animation) {
    if (frames->empty() || !EncodeAnimation(frames, settings, output, monitor, failure)) {
      return false;
    }
  } else {
    if (frames->size() != 1 ||
        !EncodeStill((*frames)[0].pixels, settings, output, monitor, after, failure)) {
      return false;
    }
  }
  return output->bytes != nullptr && output->size != 0;
}
