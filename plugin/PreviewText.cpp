/*
 * Builds the preview's captions by joining strings, with sizes counted in units of 1024.
 */
#include "plugin/PreviewText.h"

namespace {

// 12700 bytes in KB: 12 whole, 412 left, 412 * 1000 / 1024 = 402, and 402 / 100 = 4, so "12.4 KB".
// Truncation keeps 1048575 bytes at "1023.9 KB".
std::string WithOneDecimal(uint64_t bytes, uint64_t unit, const char* suffix) {
  const uint64_t tenth = (bytes % unit) * 1000 / unit / 100;
  return std::to_string(bytes / unit) + "." + std::to_string(tenth) + suffix;
}

}  // namespace

std::string FormatByteSize(uint64_t bytes) {
  constexpr uint64_t kKilo = 1024;
  constexpr uint64_t kMega = 1024 * 1024;
  if (bytes < kKilo) return std::to_string(bytes) + " B";
  if (bytes < kMega) return WithOneDecimal(bytes, kKilo, " KB");
  return WithOneDecimal(bytes, kMega, " MB");
}

std::string PreviewSizeCaption(uint64_t bytes) { return "Preview: " + FormatByteSize(bytes); }

std::string DurationText(int32_t duration_ms) { return std::to_string(duration_ms) + " ms"; }

std::string SettingsLabel(bool animation, bool not_eight_bit) {
  std::string label = "WebP settings:";
  if (animation) label = "Animated " + label;
  if (not_eight_bit) label = "8-bit " + label;
  return label;
}
