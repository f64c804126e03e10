/*
 * Integer arithmetic that places the preview's parts and converts between image pixels and dialog
 * pixels. The area is cut into panes, a reduced image is fitted and centred, and the rectangle it
 * lands in carries the mapping both ways: MarkerInOverview from image to dialog, DetailOriginAt
 * back. Nothing is stored here, so both directions must be given the same placed rectangle and
 * image size, or the marker and the clicks disagree.
 */
#include "plugin/PreviewGeometry.h"

#include <algorithm>

namespace {

// a * b / c with a 64-bit product: the factors are image and screen sizes,
// whose products stay far inside 32 bits for every size the host allows, but
// a wider product costs nothing and keeps hostile sizes defined.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) { return static_cast<int32_t>(int64_t{a} * b / c); }

// Keeps [origin, origin + size) inside [0, limit).
int32_t ClampOrigin(int32_t origin, int32_t size, int32_t limit) {
  // Expects size to be at most limit, as FitDetailRegion's clipping to the image ensures.
  if (origin + size > limit) return limit - size;
  if (origin < 0) return 0;
  return origin;
}

}  // namespace

VRect OverviewPane(const VRect& area) {
  const int32_t h = RectHeight(area);
  // An area 400 wide and 100 high ends this pane at 295 and starts the detail pane at 302, which
  // leaves the gap of seven.
  return VRect{area.top + 2, area.left + 2, area.bottom - 2, area.right - h - 5};
}

VRect DetailPane(const VRect& area) {
  const int32_t h = RectHeight(area);
  return VRect{area.top + 2, area.right - h + 2, area.bottom - 2, area.right - 2};
}

VRect ProgressBar(const VRect& area) {
  constexpr int32_t kHeight = 12;
  constexpr int32_t kMargin = 12;
  const int32_t room = std::max(RectWidth(area) - 2 * kMargin, 0);
  // The room is applied last, so it wins over the minimum: a width of 120 gives a bar of 60, but a
  // width of 60 leaves room for only 36.
  const int32_t width = std::min(std::max(RectWidth(area) / 3, 60), room);
  const int32_t left = area.left + (RectWidth(area) - width) / 2;
  const int32_t bottom = area.bottom - kMargin;
  return VRect{bottom - kHeight, left, bottom, left + width};
}

VRect ProgressFill(const VRect& bar, int percent) {
  const int32_t inside = std::max(RectWidth(bar) - 2, 0);
  const int32_t shown = std::min(std::max(percent, 0), 100);
  return VRect{bar.top + 1, bar.left + 1, bar.bottom - 1,
               bar.left + 1 + MulDiv(inside, shown, 100)};
}

bool FitInside(int32_t* width, int32_t* height, int32_t max_width, int32_t max_height) {
  const int32_t w = *width;
  const int32_t h = *height;
  if (w <= 0 || h <= 0 || max_width <= 0 || max_height <= 0) return false;
  if (w <= max_width && h <= max_height) return false;
  int32_t fitted_w = max_width;
  // Width is tried first: 4000 x 3000 into 200 x 100 gives a height of 150, too high, so the
  // height becomes 100 and the width 4000 * 100 / 3000 = 133.
  int32_t fitted_h = std::max(1, MulDiv(h, max_width, w));
  if (fitted_h > max_height) {
    fitted_w = std::max(1, MulDiv(w, max_height, h));
    fitted_h = max_height;
  }
  *width = fitted_w;
  *height = fitted_h;
  return true;
}

VRect CenterIn(const VRect& box, int32_t width, int32_t height) {
  VRect r;
  r.left = (box.left + box.right) / 2 - width / 2;
  r.top = (box.top + box.bottom) / 2 - height / 2;
  // Derived from the left edge, so rounding can shift the rectangle by a pixel but never change
  // its size.
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

bool FitDetailRegion(VRect* region, int32_t image_width, int32_t image_height,
                     const VRect& detail_pane) {
  const int32_t w = std::min(image_width, RectWidth(detail_pane));
  const int32_t h = std::min(image_height, RectHeight(detail_pane));
  // Only the size is compared, which keeps the position the user chose.
  if (RectWidth(*region) == w && RectHeight(*region) == h) return false;
  *region = VRect{0, 0, h, w};
  return true;
}

VRect MarkerInOverview(const VRect& region, int32_t image_width, int32_t image_height,
                       const VRect& placed) {
  const int32_t scaled_w = RectWidth(placed);
  const int32_t scaled_h = RectHeight(placed);
  VRect r;
  // Both edges are mapped, not an edge and a size, so a region reaching the image's right edge
  // ends exactly at placed.right.
  r.left = MulDiv(region.left, scaled_w, image_width) + placed.left;
  r.right = MulDiv(region.right, scaled_w, image_width) + placed.left;
  r.top = MulDiv(region.top, scaled_h, image_height) + placed.top;
  r.bottom = MulDiv(region.bottom, scaled_h, image_height) + placed.top;
  return r;
}

bool DetailOriginAt(int32_t x, int32_t y, const VRect& placed, int32_t image_width,
                    int32_t image_height, int32_t region_width, int32_t region_height,
                    int32_t* left, int32_t* top) {
  // This also rejects an empty placed rectangle, so the divisions below never see a zero width or
  // height.
  if (x < placed.left || x >= placed.right || y < placed.top || y >= placed.bottom) return false;
  // With placed from 10 to 210, an image 1000 wide and a region of 300, x = 50 maps to pixel 200
  // and origin 50; x = 20 gives -100, clamped to 0.
  const int32_t cx = MulDiv(x - placed.left, image_width, RectWidth(placed)) - region_width / 2;
  const int32_t cy = MulDiv(y - placed.top, image_height, RectHeight(placed)) - region_height / 2;
  *left = ClampOrigin(cx, region_width, image_width);
  *top = ClampOrigin(cy, region_height, image_height);
  return true;
}
