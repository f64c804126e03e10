#include "core/EstimateSelectors.h"

#include <algorithm>
#include <climits>

#include "core/FrameEncoder.h"
#include "core/ImageGathering.h"
#include "core/MetadataExport.h"
#include "core/PlaneLayout.h"
#include "interface/FormatLimits.h"

namespace {

constexpr int32_t kMinimumEstimate = 20;

// What one picture of the file costs at the most, in bytes. The bound comes
// from what the encoders emit, whatever the pixels: the file is always coded
// from 8-bit samples, so the document's depth does not count.
//
// The chunk and frame headers of a picture: RIFF, VP8X, ANMF, ALPH and the
// bitstream's own.
constexpr uint64_t kPictureHeaderBytes = 200;
// The lossy bitstream codes whole macroblocks of 16 x 16 pixels (a thin
// picture costs many times its own size). At full quality and the fastest
// method, saturated noise costs about 800 bytes a macroblock (3.1 a pixel);
// 1024 leaves a quarter of that as margin at every quality and method.
constexpr uint64_t kMacroblockSize = 16;
constexpr uint64_t kLossyMacroblockBytes = 1024;
// The lossless bitstream spends no more than the raw samples on noise (each
// coded with its 8-bit symbols), and its entropy codes on top: one group of
// five codes for a picture that gains nothing from more.
constexpr uint64_t kLosslessCodesBytes = 1024;
constexpr uint64_t kArgbBytes = 4;

// Negative counts describe no pixels.
uint64_t Count(int64_t value) { return value > 0 ? uint64_t(value) : 0; }

// a x b, stopping at UINT64_MAX instead of wrapping.
uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

uint64_t SaturatingSum(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

int32_t ClampToField(uint64_t bytes) { return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes); }

uint64_t Macroblocks(uint64_t pixels) { return (pixels + kMacroblockSize - 1) / kMacroblockSize; }

// The alpha plane of a lossy picture is a lossless bitstream of its own.
uint64_t LosslessPlaneBound(uint64_t pixels, uint64_t samples_per_pixel) {
  return SaturatingSum(SaturatingProduct(pixels, samples_per_pixel), kLosslessCodesBytes);
}

// The most one picture of the document costs. Every frame of an animation is
// gathered from its layer with its transparency, and the animation encoder
// makes unchanged pixels transparent, so a frame may have alpha whatever the
// merged image has; a still has it when gathering finds it in the merged
// image's lists, which a host may describe with three planes.
uint64_t PictureBound(const FormatRecord* record, const WriteConfig& settings) {
  const uint64_t width = Count(HostImageWidth(record));
  const uint64_t height = Count(HostImageHeight(record));
  const uint64_t pixels = SaturatingProduct(width, height);
  uint64_t bytes = 0;
  if (IsLosslessQuality(settings.quality)) {
    bytes = LosslessPlaneBound(pixels, kArgbBytes);
  } else {
    bytes = SaturatingProduct(SaturatingProduct(Macroblocks(width), Macroblocks(height)),
                              kLossyMacroblockBytes);
    const bool alpha = settings.animation || record->planes > 3 || MergedImageHasAlpha(record);
    if (alpha) bytes = SaturatingSum(bytes, LosslessPlaneBound(pixels, 1));
  }
  return SaturatingSum(bytes, kPictureHeaderBytes);
}

// The frames an animation is saved with, one for each layer: the larger of
// the descriptor's count, which gathering takes, and the record's layerData,
// which the host sets to the number of layers before write start (either may
// be missing at this call). No animation has more than the frames gathering
// takes at the most.
uint64_t FrameCount(const FormatRecord* record, const WriteConfig& settings) {
  if (!settings.animation) return 1;
  const uint64_t described =
      record->documentInfo != nullptr ? Count(record->documentInfo->layerCount) : 0;
  const uint64_t layers = std::max<uint64_t>(described, record->layerData);
  return std::min<uint64_t>(layers, kMaxAnimationFrames);
}

}  // namespace

void HandleEstimatePrepare(FormatRecord* record, PluginData*, int16_t*) { record->maxData = 0; }

// The host takes the maximum as the room the file needs, so it bounds the
// file that write continue writes for every document: far above the file is
// harmless, below it is not. The products are taken in 64 bits (in 32 they
// wrap to a small or negative estimate); what does not fit the field reports
// its largest value.
void HandleEstimateStart(FormatRecord* record, PluginData* data, int16_t*) {
  if (data->encoded.bytes != nullptr) {
    record->minDataBytes = ClampToField(data->encoded.size);
    record->maxDataBytes = record->minDataBytes;
  } else {
    const WriteConfig& settings = data->write_config;
    uint64_t bytes =
        SaturatingProduct(PictureBound(record, settings), FrameCount(record, settings));
    bytes = SaturatingSum(bytes, MetadataChunksBound(settings, data->metadata));
    record->minDataBytes = kMinimumEstimate;
    record->maxDataBytes = ClampToField(bytes < kMinimumEstimate ? kMinimumEstimate : bytes);
  }
  record->data = nullptr;
}
