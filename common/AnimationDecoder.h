// libwebp's animation decoder as the plug-in makes every one: over a whole
// file, with an 8-bit RGBA canvas, decoding on the caller's thread.
#pragma once

#include <webp/mux_types.h>

#include "common/WebPOwners.h"

// Null when libwebp refuses the file, or the options (the library and its
// headers disagree). The decoder keeps pointers into `file`'s bytes, which
// must outlive it.
AnimDecoderPtr NewAnimationDecoder(const WebPData& file);
