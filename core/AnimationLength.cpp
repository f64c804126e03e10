#include "core/AnimationLength.h"

#include <cstdint>
#include <string>

#include "core/ErrorString.h"
#include "core/FrameLayerName.h"
#include "core/HostList.h"
#include "interface/FormatLimits.h"

namespace {

// The error strings are host byte strings, so the texts stay plain ASCII.

// "A WebP animation frame can last at most 16777215 ms (about 4.7 hours)".
std::string FrameTooLongMessage() {
  // The hours are rounded to one decimal.
  constexpr int64_t kTenthOfAnHour = 60 * 60 * 100;  // in milliseconds
  const int64_t tenths = (kMaxWebPFrameDuration + kTenthOfAnHour / 2) / kTenthOfAnHour;
  return "A WebP animation frame can last at most " + std::to_string(kMaxWebPFrameDuration) +
         " ms (about " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
         " hours)";
}

// "A WebP animation can last at most 2147483647 ms (about 24.8 days) in all".
std::string TooLongMessage() {
  // The days are cut, not rounded, to one decimal.
  constexpr int64_t kTenthOfADay = 24 * 60 * 60 * 100;  // in milliseconds
  const int64_t tenths = kMaxAnimationTime / kTenthOfADay;
  return "A WebP animation can last at most " + std::to_string(kMaxAnimationTime) + " ms (about " +
         std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " days) in all";
}

struct LayerDurations {
  int32_t longest = 0;
  int64_t total = 0;  // in 64 bits: 4095 frames can pass 32
};

// The longest and the sum of the durations that the layer names carry.
LayerDurations MeasureLayerDurations(const FormatRecord* record) {
  LayerDurations durations;
  for (const ReadLayerDesc& layer : DocumentLayers(record)) {
    int32_t duration = 0;
    if (!ParseFrameDuration(layer.unicodeName, &duration)) continue;
    if (duration > durations.longest) durations.longest = duration;
    durations.total += duration;
  }
  return durations;
}

}  // namespace

void RefuseOverlongAnimation(FormatRecord* record, int16_t* result) {
  if (*result != noErr) return;
  const LayerDurations durations = MeasureLayerDurations(record);
  std::string message;
  if (durations.longest > kMaxWebPFrameDuration) {
    message = FrameTooLongMessage();
  } else if (durations.total > kMaxAnimationTime) {
    message = TooLongMessage();
  } else {
    return;
  }
  ReportErrorString(record, message.c_str());
  *result = errReportString;
}
