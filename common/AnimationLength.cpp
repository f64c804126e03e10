#include "common/AnimationLength.h"

#include <cstdint>

#include "common/ErrorString.h"
#include "common/FormatLimits.h"
#include "common/FrameLayerName.h"

namespace {

// The error strings are host byte strings, so the texts stay plain ASCII.
constexpr char kFrameTooLongMessage[] =
    "A WebP animation frame can last at most 16777215 ms (about 4.7 hours)";
constexpr char kTooLongMessage[] =
    "A WebP animation can last at most 2147483647 ms (about 24.8 days) in all";

struct LayerDurations {
  int32_t longest = 0;
  int64_t total = 0;  // in 64 bits: 4095 frames can pass 32
};

LayerDurations MeasureLayerDurations(const FormatRecord* record) {
  LayerDurations durations;
  if (record->documentInfo == nullptr) return durations;
  int walked = 0;
  for (const ReadLayerDesc* layer = record->documentInfo->layersDescriptor;
       layer != nullptr && walked < kMaxAnimationFrames; layer = layer->next, ++walked) {
    int32_t duration = 0;
    if (!ParseFrameDuration(layer->unicodeName, &duration)) continue;
    if (duration > durations.longest) durations.longest = duration;
    durations.total += duration;
  }
  return durations;
}

}  // namespace

void RefuseOverlongAnimation(FormatRecord* record, int16_t* result) {
  if (*result != noErr) return;
  const LayerDurations durations = MeasureLayerDurations(record);
  const char* message = durations.longest > kMaxWebPFrameDuration ? kFrameTooLongMessage
                        : durations.total > kMaxAnimationTime     ? kTooLongMessage
                                                                  : nullptr;
  if (message == nullptr) return;
  ReportErrorString(record, message);
  *result = errReportString;
}
