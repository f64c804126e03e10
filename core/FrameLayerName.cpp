#include "core/FrameLayerName.h"

#include <cstdio>

#include "interface/FormatLimits.h"

void FormatFrameLayerName(int32_t layerIndex, int32_t duration, unichar* destination,
                          size_t capacity) {
  // The frame number is taken in 64 bits: the last index would wrap in 32.
  char text[64];
  const int length =
      std::snprintf(text, sizeof text, "Frame %lld (%ld ms)",
                    static_cast<long long>(layerIndex) + 1, static_cast<long>(duration));
  if (length < 0 || destination == nullptr) return;
  const size_t units = size_t(length) + 1;  // with the terminator
  if (capacity < units) return;
  for (size_t i = 0; i < units; ++i) destination[i] = unichar(static_cast<unsigned char>(text[i]));
}

namespace {

// Only the first 256 units of a name are looked at.
constexpr size_t kScannedUnits = 256;
// A digit is appended only up to this value, so that no value read passes
// the longest duration.
constexpr int32_t kLargestBeforeDigit = kLongestLayerDuration / 10;
static_assert(int64_t(kLargestBeforeDigit) * 10 + 9 == kLongestLayerDuration,
              "the last digit appended reaches the longest duration exactly");

enum class ScanState { kOutside, kInNumber, kAfterUnit };

bool IsDigit(unichar c) { return c >= '0' && c <= '9'; }

}  // namespace

// One pass over the name looking for "(" digits "ms" ")" groups, spaces
// allowed anywhere but between m and s; the last complete group wins.
bool ParseFrameDuration(const unichar* name, int32_t* out) {
  if (name == nullptr || out == nullptr) return false;
  *out = -1;
  ScanState state = ScanState::kOutside;
  int32_t value = -1;
  for (size_t i = 0; i < kScannedUnits && name[i] != 0; ++i) {
    unichar c = name[i];
    if (c == ' ') continue;
    if (state == ScanState::kInNumber) {
      if (IsDigit(c) && value <= kLargestBeforeDigit) {
        value = (value < 0 ? 0 : value) * 10 + int32_t(c - '0');
        continue;
      }
      state = ScanState::kOutside;
      if (value >= 0 && (c == 'M' || c == 'm')) {
        // The unit must follow at once: "m s" is no unit.
        if (i + 1 >= kScannedUnits || name[i + 1] == 0) break;
        c = name[++i];
        if (c == 'S' || c == 's') {
          state = ScanState::kAfterUnit;
          continue;
        }
      }
    } else if (state == ScanState::kAfterUnit) {
      if (c == ')') *out = value;
      state = ScanState::kOutside;
    }
    if (c == '(') {
      value = -1;
      state = ScanState::kInNumber;
    }
  }
  return *out >= 0;
}
