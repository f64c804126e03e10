// The texts the preview shows: the captions of the preview check box, what
// the area says while the dialog closes, the encoded file's size and a
// frame's duration.
#pragma once

#include <cstdint>
#include <string>

constexpr const char kPreviewOffCaption[] = "Preview";
constexpr const char kPreviewPendingCaption[] = "Preview: ...";
constexpr const char kPreviewUnavailableCaption[] = "Preview is unavailable.";
// Drawn in the preview area while closing waits for the worker.
constexpr const char kPreviewStoppingText[] = "Stopping the preview...";
constexpr const char kPreviewFinishingText[] = "Finishing the file...";

// "1023 B", "1.0 KB", "12.4 KB", "1.0 MB": one decimal, truncated.
std::string FormatByteSize(uint64_t bytes);

// "Preview: " and the size of the encoded file.
std::string PreviewSizeCaption(uint64_t bytes);

// "40 ms".
std::string DurationText(int32_t duration_ms);

// The settings label: "WebP settings:", with "Animated " in front for an
// animation and "8-bit " in front of that for a document of another depth.
std::string SettingsLabel(bool animation, bool not_eight_bit);
