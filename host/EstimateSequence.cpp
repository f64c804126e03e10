/*
 * Fills a format record with a document's size and depth, then drives the plug-in through the
 * estimate selectors on that record. Each call runs only while the result so far is 0, and the
 * byte limits are read back afterwards.
 */
#include "host/EstimateSequence.h"

namespace {

// A plug-in that keeps asking for data is cut off here.
constexpr int kMaxContinueCalls = 16;

}  // namespace

void DescribeDocumentForEstimate(FormatRecord* record, int32_t width, int32_t height,
                                 int16_t planes, int16_t plane_bytes, int32_t layers) {
  record->imageMode = plugInModeRGBColor;
  record->imageSize32 = VPoint{height, width};
  // These fields are 16 bits wide, so each side is capped: a height of 40000 becomes 30000 here,
  // while imageSize32 keeps 40000.
  record->imageSize =
      Point{int16_t(height > 30000 ? 30000 : height), int16_t(width > 30000 ? 30000 : width)};
  record->planes = planes;
  record->planeBytes = plane_bytes;
  record->depth = int16_t(plane_bytes * 8);
  record->layerData = layers;
}

EstimateOutcome RunEstimate(SimulatedHost& host) {
  FormatRecord& record = host.record();
  EstimateOutcome outcome{0, 0, 0, 0};
  outcome.result = host.Call(formatSelectorEstimatePrepare);
  if (outcome.result == 0) outcome.result = host.Call(formatSelectorEstimateStart);
  // A non-null data pointer is the plug-in's request for another continue call.
  while (outcome.result == 0 && record.data != nullptr) {
    if (++outcome.continue_calls > kMaxContinueCalls) {
      host.violations().Add("estimate continue asked for data without end");
      break;
    }
    outcome.result = host.Call(formatSelectorEstimateContinue);
  }
  if (outcome.result == 0) outcome.result = host.Call(formatSelectorEstimateFinish);
  outcome.min_data_bytes = record.minDataBytes;
  outcome.max_data_bytes = record.maxDataBytes;
  host.CheckSequenceEnd("estimate");
  return outcome;
}
