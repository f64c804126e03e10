// Any layer name through ParseFrameDuration: the bytes are the name's UTF-16
// units. The name is held in memory of exactly its own length, so a scan that
// reads past the terminator, or past the 256 units it may look at, is caught.
// A generated frame name appended to the same text must still parse back to
// its own duration.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/FrameLayerName.h"
#include "interface/FormatLimits.h"

namespace {

constexpr size_t kScannedUnits = 256;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Parses `units` from memory of exactly that many units.
bool ParseExact(const std::vector<unichar>& units, int32_t* out) {
  std::unique_ptr<unichar[]> name(new unichar[units.size()]);
  std::memcpy(name.get(), units.data(), units.size() * sizeof(unichar));
  return ParseFrameDuration(name.get(), out);
}

void CheckAnswer(bool parsed, int32_t out) {
  Require(parsed == (out >= 0));
  Require(parsed || out == -1);
  Require(out <= kLongestLayerDuration);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  int32_t index, duration;
  std::memcpy(&index, data, 4);
  std::memcpy(&duration, data + 4, 4);
  duration = int32_t(uint32_t(duration) % (uint32_t(kLongestLayerDuration) + 1));
  data += 8;
  size -= 8;

  std::vector<unichar> text(size / 2);
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(unichar));

  // The text as a name, NUL-terminated.
  std::vector<unichar> name = text;
  name.push_back(0);
  int32_t out = 12345;
  CheckAnswer(ParseExact(name, &out), out);

  // A name of 256 units or more without a terminator among them: only those
  // 256 units may be read.
  if (text.size() >= kScannedUnits) {
    std::vector<unichar> unterminated(text.begin(), text.begin() + kScannedUnits);
    for (unichar& unit : unterminated) {
      if (unit == 0) unit = ' ';
    }
    CheckAnswer(ParseExact(unterminated, &out), out);
  }

  // Whatever stands before it, a generated name within the scanned units
  // gives its own duration: the last complete group wins.
  unichar generated[64];
  FormatFrameLayerName(index, duration, generated, 64);
  size_t generated_units = 0;
  while (generated[generated_units] != 0) ++generated_units;
  std::vector<unichar> prefixed;
  for (unichar unit : text) {
    if (unit != 0) prefixed.push_back(unit);
  }
  if (prefixed.size() + generated_units <= kScannedUnits) {
    prefixed.insert(prefixed.end(), generated, generated + generated_units + 1);
    Require(ParseExact(prefixed, &out));
    Require(out == duration);
  }
  return 0;
}
