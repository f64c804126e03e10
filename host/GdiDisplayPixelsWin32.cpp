/*
 * Draws part of an RGB pixel map into a device context. The map and rectangle are checked first,
 * so the pixel loop can index without bounds tests. Each pixel is blended over a checkerboard into
 * a temporary 32-bit buffer, which GDI then copies to the destination in one call.
 */
#include <windows.h>

#include <cstdint>
#include <vector>

#include "host/GdiDisplayPixels.h"

namespace {

constexpr int kCheckerCell = 8;
constexpr uint8_t kCheckerLight = 0xFF;
constexpr uint8_t kCheckerDark = 0xCC;

bool AcceptableMap(const PSPixelMap& map, const VRect& r) {
  if (map.version < 1 || map.baseAddr == nullptr || map.imageMode != plugInModeRGBColor) {
    return false;
  }
  if (map.planeBytes != 1 || map.colBytes < 3 || map.rowBytes < 1) return false;
  if (map.masks != nullptr && (map.masks->maskData == nullptr || map.masks->next != nullptr)) {
    return false;
  }
  // The rectangle is half-open, must lie inside the map's bounds and may not be empty.
  return r.left >= map.bounds.left && r.top >= map.bounds.top && r.right <= map.bounds.right &&
         r.bottom <= map.bounds.bottom && r.left < r.right && r.top < r.bottom;
}

// Adding 127, half the divisor, rounds to nearest. Value 0 at alpha 128 over 255 gives (0 + 32385
// + 127) / 255 = 127; alpha 255 returns the value unchanged.
uint8_t Over(uint8_t value, uint8_t alpha, uint8_t backdrop) {
  return static_cast<uint8_t>((value * alpha + backdrop * (255 - alpha) + 127) / 255);
}

}  // namespace

OSErr GdiDisplayPixels(const PSPixelMap* source, const VRect* source_rect, int32_t destination_row,
                       int32_t destination_column, void* platform_context) {
  if (source == nullptr || source_rect == nullptr || platform_context == nullptr) return paramErr;
  const PSPixelMap& map = *source;
  const VRect& r = *source_rect;
  if (!AcceptableMap(map, r)) return paramErr;

  const int32_t width = r.right - r.left;
  const int32_t height = r.bottom - r.top;
  // Four bytes per pixel keep each row a multiple of four bytes, as a DIB requires, so no padding
  // is needed.
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  const uint8_t* base = static_cast<const uint8_t*>(map.baseAddr);
  const PSPixelMask* mask = map.masks;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // baseAddr holds the pixel at the bounds' top left corner, so with bounds.left 10 and r.left
      // 12 the first column read is 2.
      const int32_t sx = r.left + x - map.bounds.left;
      const int32_t sy = r.top + y - map.bounds.top;
      const uint8_t* pixel = base + static_cast<ptrdiff_t>(sy) * map.rowBytes +
                             static_cast<ptrdiff_t>(sx) * map.colBytes;
      uint8_t alpha = 255;
      if (mask != nullptr) {
        // The mask is indexed by the same position but has its own row and column strides.
        alpha = static_cast<const uint8_t*>(
            mask->maskData)[static_cast<ptrdiff_t>(sy) * mask->rowBytes +
                            static_cast<ptrdiff_t>(sx) * mask->colBytes];
      }
      // Cells are counted from destination coordinates, so areas drawn separately share one
      // pattern. In row 0, columns 0 to 7 are light and 8 to 15 dark.
      const bool light =
          ((destination_column + x) / kCheckerCell + (destination_row + y) / kCheckerCell) % 2 == 0;
      const uint8_t backdrop = light ? kCheckerLight : kCheckerDark;
      uint8_t* out = &bgra[(static_cast<size_t>(y) * width + x) * 4];
      // The map stores red first and the DIB blue first, so the samples swap ends.
      out[0] = Over(pixel[2], alpha, backdrop);
      out[1] = Over(pixel[1], alpha, backdrop);
      out[2] = Over(pixel[0], alpha, backdrop);
      out[3] = 255;
    }
  }

  const BITMAPINFO info = TopDownDibInfo(width, height);
  SetDIBitsToDevice(static_cast<HDC>(platform_context), destination_column, destination_row, width,
                    height, 0, 0, 0, height, bgra.data(), &info, DIB_RGB_COLORS);
  return noErr;
}

BITMAPINFO TopDownDibInfo(int32_t width, int32_t height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}
