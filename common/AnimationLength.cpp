#include "common/AnimationLength.h"

#include <cstdint>

#include "common/ErrorString.h"
#include "common/FormatLimits.h"
#include "common/FrameLayerName.h"
#include "common/HostList.h"

namespace {

// The error string is a host byte string, so the text stays plain ASCII.
constexpr char kTooLongMessage[] =
    "A WebP animation can last at most 2147483647 ms (about 24.8 days) in all";

// The sum, in 64 bits, of the durations that the layer names carry.
int64_t TotalLayerDuration(const FormatRecord* record) {
  int64_t total = 0;
  for (const ReadLayerDesc& layer : DocumentLayers(record)) {
    int32_t duration = 0;
    if (ParseFrameDuration(layer.unicodeName, &duration)) total += duration;
  }
  return total;
}

}  // namespace

void RefuseOverlongAnimation(FormatRecord* record, int16_t* result) {
  if (*result != noErr) return;
  if (TotalLayerDuration(record) <= kMaxAnimationTime) return;
  ReportErrorString(record, kTooLongMessage);
  *result = errReportString;
}
