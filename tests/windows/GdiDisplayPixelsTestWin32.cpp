/*
 * Checks GdiDisplayPixels by drawing into a bitmap in memory and reading its bytes back, so no
 * window is needed. MemoryCanvas supplies the target and RgbaMap the source in the preview's
 * layout. One test looks at position, colour order and transparency; the other spoils one input at
 * a time and expects paramErr.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "host/GdiDisplayPixels.h"

namespace {

// A memory device context over a 32-bit top-down DIB, cleared to black.
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height) : width_(width) {
    const BITMAPINFO info = TopDownDibInfo(width, height);
    context_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(context_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(context_, bitmap_);
  }
  ~MemoryCanvas() {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(context_, old_);
    DeleteObject(bitmap_);
    DeleteDC(context_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  HDC context() const { return context_; }
  // Blue, green, red of a pixel.
  const uint8_t* At(int x, int y) const {
    // GDI may batch its drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    // Rows run from the top without padding, at four bytes a pixel. On a canvas 64 wide, At(20, 4)
    // is byte (4 * 64 + 20) * 4 = 1104.
    return static_cast<const uint8_t*>(bits_) + (static_cast<size_t>(y) * width_ + x) * 4;
  }

 private:
  int width_;
  HDC context_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// The map the preview hands over: interleaved RGBA with the alpha as mask.
struct RgbaMap {
  std::vector<uint8_t> pixels;
  PSPixelMask mask = {};
  PSPixelMap map = {};
  // The map points into this object's own pixels and mask, so a copy would still refer to the
  // original. Use it in place.
  RgbaMap(int32_t width, int32_t height, const uint8_t rgba[4]) {
    pixels.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[i % 4];
    map.version = 3;
    map.bounds = VRect{0, 0, height, width};
    map.imageMode = plugInModeRGBColor;
    map.rowBytes = width * 4;
    map.colBytes = 4;
    map.planeBytes = 1;
    map.baseAddr = pixels.data();
    // The mask begins at the first pixel's alpha, byte 3, and steps four bytes to the next one.
    mask.maskData = pixels.data() + 3;
    mask.rowBytes = map.rowBytes;
    mask.colBytes = 4;
    map.masks = &mask;
    map.depth = 8;
  }
};

}  // namespace

TEST(GdiDisplayPixels, DrawsAtThePositionWithTransparencyOverACheckerboard) {
  MemoryCanvas canvas(64, 64);
  const uint8_t opaque[4] = {200, 100, 50, 255};
  RgbaMap solid(8, 8, opaque);
  // The row comes before the column here, while At takes x first. Eight columns from 20 cover 20
  // to 27, so 19 and 28 must stay black.
  ASSERT_EQ(GdiDisplayPixels(&solid.map, &solid.map.bounds, 4, 20, canvas.context()), noErr);
  const uint8_t* inside = canvas.At(20, 4);
  EXPECT_EQ(inside[2], 200);
  EXPECT_EQ(inside[1], 100);
  EXPECT_EQ(inside[0], 50);
  EXPECT_EQ(canvas.At(19, 4)[2], 0) << "nothing outside the map";
  EXPECT_EQ(canvas.At(28, 4)[2], 0);

  // Fully transparent pixels show the checkerboard's two shades.
  const uint8_t clear[4] = {0, 0, 0, 0};
  // Sixteen columns wide, so that the samples at x = 0 and x = 8 both lie inside the map.
  RgbaMap glass(16, 8, clear);
  ASSERT_EQ(GdiDisplayPixels(&glass.map, &glass.map.bounds, 32, 0, canvas.context()), noErr);
  EXPECT_EQ(canvas.At(0, 32)[1], 0xFF);
  EXPECT_EQ(canvas.At(8, 32)[1], 0xCC);
}

TEST(GdiDisplayPixels, RefusesWhatItCannotDraw) {
  MemoryCanvas canvas(8, 8);
  const uint8_t any[4] = {1, 2, 3, 255};
  RgbaMap good(4, 4, any);
  // One row taller than the 4 by 4 map.
  const VRect outside{0, 0, 5, 4};
  EXPECT_EQ(GdiDisplayPixels(&good.map, &outside, 0, 0, canvas.context()), paramErr);
  EXPECT_EQ(GdiDisplayPixels(&good.map, &good.map.bounds, 0, 0, nullptr), paramErr);
  RgbaMap gray(4, 4, any);
  gray.map.imageMode = plugInModeGrayScale;
  EXPECT_EQ(GdiDisplayPixels(&gray.map, &gray.map.bounds, 0, 0, canvas.context()), paramErr);
  RgbaMap sixteen(4, 4, any);
  sixteen.map.planeBytes = 2;
  EXPECT_EQ(GdiDisplayPixels(&sixteen.map, &sixteen.map.bounds, 0, 0, canvas.context()), paramErr);
}
