// The images behind the encoded preview: the document encoded into a complete
// WebP file with the settings being edited (metadata chunks included), that
// file decoded back to RGBA frames, and the reduced copies for the overview.
// Plain functions over the dialog's members, so the native build tests them;
// the dialog owns every list and buffer passed in and releases them.
#pragma once

#include <webp/mux_types.h>

#include "common/EncodeMonitor.h"
#include "common/PixelBuffer.h"
#include "common/PluginData.h"

// Decodes the animated (or still) file into one 8-bit RGBA frame per frame of
// the file, each with its duration. False on any failure or an empty result;
// *decoded may then hold some frames, which the caller releases.
bool DecodeAnimationPreview(const WebPData& file, FrameList* decoded);

// Decodes a still file straight into *decoded (8-bit RGBA, the file's size).
bool DecodeStillPreview(const WebPData& file, PixelBuffer* decoded);

// Encodes `frames` (an animation, or exactly one frame for a still) with
// `settings`, adds the kept metadata and decodes the file back. On success
// *encoded is the whole file as it would be written and *decoded its frames.
// On failure both may hold partial results, which the caller drops. The
// monitor, if any, is given to the encoder: when it stops the encode, nothing
// is decoded.
bool ComputePreview(const FrameList* frames, const WriteConfig& settings,
                    const MetadataSlot metadata[kMetadataSlotCount], WebPData* encoded,
                    FrameList* decoded, EncodeMonitor* monitor = nullptr);

// Empties *scaled when the decoded frames fit the preview area whole;
// otherwise fills it with one copy of every frame reduced to fit the overview
// pane. False when a reduction fails.
bool ReduceForOverview(const FrameList& decoded, const VRect& area, FrameList* scaled);
