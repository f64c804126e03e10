#include "common/EstimateSelectors.h"

#include <climits>

#include "common/MetadataExport.h"
#include "common/PlaneLayout.h"

namespace {

constexpr int32_t kMinimumEstimate = 20;
constexpr uint64_t kEstimateOverhead = 200;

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
    uint64_t bytes = SaturatingProduct(Count(record->planes), BytesPerSample(record));
    bytes = SaturatingProduct(bytes, Count(HostImageHeight(record)));
    bytes = SaturatingProduct(bytes, Count(HostImageWidth(record)));
    bytes = SaturatingSum(bytes, kEstimateOverhead);
    // Every frame of an animation is a picture with headers of its own.
    if (data->write_config.animation) bytes = SaturatingProduct(bytes, Count(record->layerData));
    bytes = SaturatingSum(bytes, MetadataChunksBound(data->write_config, data->metadata));
    record->minDataBytes = kMinimumEstimate;
    record->maxDataBytes = ClampToField(bytes);
  }
  record->data = nullptr;
}
