#include "common/AnimationLength.h"

#include <cstdint>
#include <string>

#include "common/ErrorString.h"
#include "common/FormatLimits.h"
#include "common/FrameLayerName.h"
#include "common/HostList.h"

namespace {

// "A WebP animation can last at most 2147483647 ms (about 24.8 days) in all".
// The error string is a host byte string, so the text stays plain ASCII.
std::string TooLongMessage() {
  // The days are cut, not rounded, to one decimal.
  constexpr int64_t kTenthOfADay = 24 * 60 * 60 * 100;  // in milliseconds
  const int64_t tenths = kMaxAnimationTime / kTenthOfADay;
  return "A WebP animation can last at most " + std::to_string(kMaxAnimationTime) + " ms (about " +
         std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " days) in all";
}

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
  ReportErrorString(record, TooLongMessage().c_str());
  *result = errReportString;
}
