// The preview's geometry, in dialog client coordinates and image pixels:
// the two panes cut from the preview area, fitting and centring an image, the
// marker of the detail region in the overview and the detail region that a
// click in the overview picks. Plain arithmetic, so the native build tests it.
#pragma once

#include <cstdint>

#include "interface/HostInterface.h"

inline int32_t RectWidth(const VRect& r) { return r.right - r.left; }
inline int32_t RectHeight(const VRect& r) { return r.bottom - r.top; }

// The overview pane on the left of the preview area and the square detail pane
// of side H - 4 on its right (H the area's height), seven pixels apart.
VRect OverviewPane(const VRect& area);
VRect DetailPane(const VRect& area);

// The progress bar drawn over the preview area while a job runs: a third of
// the area's width (at least 60 pixels, at most the area less a margin),
// 12 pixels high, centred 12 pixels above the area's bottom.
VRect ProgressBar(const VRect& area);
// The part of the bar that `percent` (clamped to 0..100) fills, inside its
// one-pixel frame from the left.
VRect ProgressFill(const VRect& bar, int percent);

// Shrinks *width x *height to fit max_width x max_height, keeping the aspect
// ratio (neither side below 1). False, and the size unchanged, when it already
// fits or any of the four is not positive.
bool FitInside(int32_t* width, int32_t* height, int32_t max_width, int32_t max_height);

// A width x height rectangle centred in box.
VRect CenterIn(const VRect& box, int32_t width, int32_t height);

// The detail region for an image shown through the detail pane: the pane's
// size clipped to the image. A region of another size (the first paint, or a
// new encoding of another size) restarts at the image's top-left corner;
// otherwise the region stays where it was. True when *region changed.
bool FitDetailRegion(VRect* region, int32_t image_width, int32_t image_height,
                     const VRect& detail_pane);

// The detail region (in image pixels) drawn in the overview: mapped onto the
// reduced image, which is shown at `placed` in the dialog.
VRect MarkerInOverview(const VRect& region, int32_t image_width, int32_t image_height,
                       const VRect& placed);

// A click at (x, y) on the reduced image shown at `placed` centres the detail
// region of region_width x region_height on the image pixel under it, kept
// inside the image. False when the point is off the reduced image.
bool DetailOriginAt(int32_t x, int32_t y, const VRect& placed, int32_t image_width,
                    int32_t image_height, int32_t region_width, int32_t region_height,
                    int32_t* left, int32_t* top);
