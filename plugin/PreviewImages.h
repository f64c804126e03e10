// The images behind the encoded preview: the document encoded into a complete
// WebP file with the settings being edited (metadata chunks included), that
// file decoded back to RGBA frames, and the reduced copies for the overview.
// A preview job computes them on the dialog's worker thread into memory that
// the host's thread obtained for it beforehand: the worker calls no host
// routine. Plain functions, so the native build tests them.
#pragma once

#include <webp/mux_types.h>

#include "core/EncodeMonitor.h"
#include "core/PixelBuffer.h"
#include "core/PluginData.h"

// What one preview job makes. The frame lists are laid out before the job
// (PreparePreviewImages) and the job only fills them.
struct PreviewJobImages {
  // The encoder's file, before the metadata chunks: what a change of only
  // the kept chunks or the loop count wraps again (WrapEncodedImage).
  WebPData image = {};
  // The whole file as it would be written.
  WebPData file = {};
  // One 8-bit RGBA frame of the document's size per document frame. The
  // encoder may merge frames that do not change: the file's frames are the
  // first `frame_count`.
  FrameList decoded;
  size_t frame_count = 0;
  // Empty when the decoded frames fit the preview area whole; else one frame
  // per decoded frame, reduced to fit the overview pane.
  FrameList scaled;
};

// Releases the file and every frame.
void ReleasePreviewJobImages(PreviewJobImages* images);

// On the host's thread, before a job: lays out *images for the document
// `frames` shown in `area` (any earlier content released). False when a
// frame list is empty or the host gives no memory.
bool PreparePreviewImages(const FrameList& frames, const VRect& area, PreviewJobImages* images);

// The job: encodes `frames` (an animation, or exactly one frame for a still)
// with `settings`, adds the kept metadata, decodes the file into the prepared
// frames and reduces them for the overview. On success images->file is the
// whole file as it would be written. False on any failure, or as soon as the
// monitor, if any, says stop (asked by the encoder and between the steps);
// the images may then hold part of a result. Calls no host routine and
// throws nothing.
bool ComputePreviewImages(const FrameList& frames, const WriteConfig& settings,
                          const MetadataSlot metadata[kMetadataSlotCount], PreviewJobImages* images,
                          EncodeMonitor* monitor) noexcept;

// Decodes the animated (or still) file into the prepared frames, one per
// frame of the file, each with its duration; *count is how many. False on any
// failure, a canvas of another size, or more frames than the list holds.
bool DecodeAnimationPreview(const WebPData& file, FrameList* decoded, size_t* count);

// Decodes a still file into a prepared 8-bit RGBA buffer of the file's size.
bool DecodeStillPreview(const WebPData& file, PixelBuffer* decoded);

// Whether two settings give the same file (whether the preview is shown
// changes nothing of it).
bool SameFileSettings(const WriteConfig& a, const WriteConfig& b);

// Whether two settings give the same image data: they differ at most in the
// kept chunks and the loop count, so that the file of one is the encoder's
// file of the other wrapped again.
bool SameImageSettings(const WriteConfig& a, const WriteConfig& b);

// Replaces *file with the file that write start writes for `settings`, made
// from `image`, the encoder's file of settings that SameImageSettings holds
// for: the loop count of `settings` and its kept chunks added as write start
// adds them, without encoding. False when memory runs out.
bool WrapEncodedImage(const WebPData& image, const WriteConfig& settings,
                      const MetadataSlot metadata[kMetadataSlotCount], WebPData* file);
