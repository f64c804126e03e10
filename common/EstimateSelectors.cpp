#include "common/EstimateSelectors.h"

#include <climits>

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

int32_t ClampToField(uint64_t bytes) { return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes); }

}  // namespace

void HandleEstimatePrepare(FormatRecord* record, PluginData*, int16_t*) { record->maxData = 0; }

// The products are taken in 64 bits: in 32 bits a large document wraps to a
// small or negative estimate. What does not fit the field reports its
// largest value.
void HandleEstimateStart(FormatRecord* record, PluginData* data, int16_t*) {
  if (data->encoded.bytes != nullptr) {
    record->minDataBytes = ClampToField(data->encoded.size);
    record->maxDataBytes = record->minDataBytes;
  } else {
    uint64_t bytes = SaturatingProduct(Count(record->planes), Count(record->planeBytes));
    bytes = SaturatingProduct(bytes, Count(HostImageHeight(record)));
    bytes = SaturatingProduct(bytes, Count(HostImageWidth(record)));
    if (data->write_config.animation) bytes = SaturatingProduct(bytes, Count(record->layerData));
    record->minDataBytes = kMinimumEstimate;
    record->maxDataBytes = bytes > uint64_t(INT32_MAX) - kEstimateOverhead
                               ? INT32_MAX
                               : int32_t(bytes + kEstimateOverhead);
  }
  record->data = nullptr;
}
