// The host's displayPixels drawn with real GDI, for the dialogs on Windows:
// the pixels, with their transparency shown over a checkerboard, at the given
// position of the device context passed as the platform context.
#pragma once

#include <windows.h>

#include "interface/HostInterface.h"

// Draws source_rect of the map at (destination_column, destination_row).
// Takes 8-bit RGB maps with interleaved samples and at most one mask (the
// transparency). paramErr for a map, rectangle or context it cannot take; 0
// when drawn.
OSErr GdiDisplayPixels(const PSPixelMap* source, const VRect* source_rect, int32_t destination_row,
                       int32_t destination_column, void* platform_context);

// The header of a 32-bit DIB of that size whose rows run top down, each pixel
// blue, green, red and an unused byte.
BITMAPINFO TopDownDibInfo(int32_t width, int32_t height);
