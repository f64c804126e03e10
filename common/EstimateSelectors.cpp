#include "common/EstimateSelectors.h"

#include <climits>

#include "common/LumivaneEncodeUtils.h"
#include "common/MetadataExport.h"
#include "common/PlaneLayout.h"

namespace {

constexpr int32_t kMinimumEstimate = 20;
constexpr uint64_t kEstimateOverhead = 200;
// The lossy bitstream codes whole macroblocks of 16 x 16 pixels: a picture
// costs up to its size rounded up to them, a thin one many times its own
// (a noisy row of 300 pixels makes a file of 3 KB).
constexpr uint64_t kMacroblockSize = 16;
// The lossless bitstream codes the pixels themselves and its entropy codes on
// top, which for noise cost a few hundred bytes more than the samples.
constexpr uint64_t kLosslessCodesBytes = 1024;

// Negative counts describe no pixels.
uint64_t Count(int64_t value) { return value > 0 ? uint64_t(value) : 0; }

// a x b, stopping at UINT64_MAX instead of wrapping.
uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

uint64_t SaturatingSum(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

int32_t ClampToField(uint64_t bytes) { return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes); }

// The host fills planeBytes only at write start, where the plug-in sets the
// layout; before it, the file's samples count as the 8-bit ones it is
// written from.
uint64_t BytesPerSample(const FormatRecord* record) {
  return record->planeBytes > 0 ? uint64_t(record->planeBytes) : 1;
}

uint64_t ToMacroblocks(uint64_t pixels) {
  return (pixels + kMacroblockSize - 1) / kMacroblockSize * kMacroblockSize;
}

// The most one picture of the document costs: a byte for every sample (the
// size rounded up to macroblocks when lossy) and room for its headers.
uint64_t PictureBound(const FormatRecord* record, const WriteConfig& settings) {
  const bool lossless = IsLosslessQuality(settings.quality);
  uint64_t width = Count(HostImageWidth(record));
  uint64_t height = Count(HostImageHeight(record));
  if (!lossless) {
    width = ToMacroblocks(width);
    height = ToMacroblocks(height);
  }
  uint64_t bytes = SaturatingProduct(Count(record->planes), BytesPerSample(record));
  bytes = SaturatingProduct(bytes, height);
  bytes = SaturatingProduct(bytes, width);
  bytes = SaturatingSum(bytes, kEstimateOverhead);
  return lossless ? SaturatingSum(bytes, kLosslessCodesBytes) : bytes;
}

}  // namespace

void HandleEstimatePrepare(FormatRecord* record, PluginData*, int16_t*) { record->maxData = 0; }

// The products are taken in 64 bits: in 32 bits a large document wraps to a
// small or negative estimate. What does not fit the field reports its
// largest value. An animation counts each frame as a still of its own, and
// the bound adds the metadata that will be kept, so that it covers the whole
// file.
void HandleEstimateStart(FormatRecord* record, PluginData* data, int16_t*) {
  if (data->encoded.bytes != nullptr) {
    record->minDataBytes = ClampToField(data->encoded.size);
    record->maxDataBytes = record->minDataBytes;
  } else {
    uint64_t bytes = PictureBound(record, data->write_config);
    // Every frame of an animation is a picture with headers of its own.
    if (data->write_config.animation) bytes = SaturatingProduct(bytes, Count(record->layerData));
    bytes = SaturatingSum(bytes, MetadataChunksBound(data->write_config, data->metadata));
    record->minDataBytes = kMinimumEstimate;
    record->maxDataBytes = ClampToField(bytes);
  }
  record->data = nullptr;
}
