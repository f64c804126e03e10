// The frame decoder of an open read. Every file, still or animated, goes
// through libwebp's animation decoder: a still file is an animation of one
// frame. Each frame reaches the host in place, from the decoder's canvas, in
// one advanceState call.
#pragma once

#include <webp/mux_types.h>

#include "core/PluginData.h"
#include "core/WebPOwners.h"

// libwebp's animation decoder as the plug-in makes every one, for the open
// and the dialog's preview alike: over a whole file, with an 8-bit RGBA
// canvas, decoding on the caller's thread. Null when libwebp refuses the file,
// or the options (the library and its headers disagree). The decoder keeps
// pointers into `file`'s bytes, which must outlive it.
AnimDecoderPtr NewAnimationDecoder(const WebPData& file);

// Creates data->anim_decoder over data->file_data and stores the frame count
// in the host's layer field. readErr when the decoder cannot be made, has no
// frames, or its canvas differs from the size the host was told.
void CreateFrameDecoder(FormatRecord* record, PluginData* data, int16_t* result);

// Hand the decoder's next frame to the host: read continue's as the
// document's pixels, read-layer continue's as the layer of that index. For an
// animated file the frame also gets the layer name
// "Frame <layerIndex+1> (<duration> ms)". Each returns true when a frame was
// handed over; no frame left is not an error. A failed decode stores readErr,
// a refused advanceState its code; releasing is the caller's job.
bool DeliverDocumentFrame(FormatRecord* record, PluginData* data, int16_t* result);
bool DeliverLayerFrame(FormatRecord* record, PluginData* data, int16_t* result, int32_t layerIndex);

// The one release of anim_decoder: deletes it, clears the host's data pointer
// and returns file_data (which the decoder reads from) to the host. Safe to
// call repeatedly.
void ReleaseFrameDecoder(FormatRecord* record, PluginData* data);
