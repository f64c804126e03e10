#include "plugin/OptionsDialogLayout.h"

#include <algorithm>

#include "plugin/PreviewGeometry.h"
#include "resources/ResourceIds.h"

namespace {

// Windows' IDOK and IDCANCEL, the ids of OK and Cancel, without windows.h.
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;

// The template's top row, left to right, each group with the controls inside
// it (0 ends a group's list). The last group keeps to the right edge.
constexpr int kTopRow[][6] = {
    {IDC_SETTINGS_LABEL},
    {IDC_QUALITY_GROUP, IDC_QUALITY_SLIDER, IDC_QUALITY_BOX, IDC_LOSSY_LABEL, IDC_LOSSLESS_LABEL},
    {IDC_COMPRESSION_GROUP, IDC_FASTEST_BUTTON, IDC_DEFAULT_BUTTON, IDC_SLOWEST_BUTTON},
    {IDC_METADATA_GROUP, IDC_KEEP_EXIF_BOX, IDC_KEEP_XMP_BOX, IDC_KEEP_COLOR_PROFILE_BOX,
     IDC_LOOP_FOREVER_BOX},
    {kOkButton, kCancelButton},
};
constexpr size_t kTopRowGroups = sizeof kTopRow / sizeof kTopRow[0];

// The preview: its frame and area, the switch on the left end of the frame's
// top edge and the frame navigation on its right end.
constexpr int kPreviewFrame[] = {IDC_PREVIEW_GROUP, IDC_PREVIEW_AREA};
constexpr int kPreviewLeftEnd[] = {IDC_PREVIEW_BOX};
constexpr int kPreviewRightEnd[] = {IDC_FRAME_LABEL, IDC_FRAME_SLIDER, IDC_FRAME_BOX,
                                    IDC_DURATION_LABEL};

VRect* Find(DialogLayout* layout, int id) {
  for (ControlPlace& place : layout->controls) {
    if (place.id == id) return &place.rect;
  }
  return nullptr;
}

template <typename Ids>
VRect Bounds(DialogLayout* layout, const Ids& ids) {
  VRect bounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int id : ids) {
    if (id == 0) break;
    if (const VRect* r = Find(layout, id)) {
      bounds.top = std::min(bounds.top, r->top);
      bounds.left = std::min(bounds.left, r->left);
      bounds.bottom = std::max(bounds.bottom, r->bottom);
      bounds.right = std::max(bounds.right, r->right);
    }
  }
  return bounds;
}

template <typename Ids>
void Move(DialogLayout* layout, const Ids& ids, int32_t dx, int32_t dy) {
  for (int id : ids) {
    if (id == 0) break;
    if (VRect* r = Find(layout, id))
      *r = VRect{r->top + dy, r->left + dx, r->bottom + dy, r->right + dx};
  }
}

}  // namespace

bool FitOptionsDialogLayout(DialogLayout* layout, int32_t max_width, int32_t max_height) {
  if (layout->width <= max_width && layout->height <= max_height) return false;
  VRect* area = Find(layout, IDC_PREVIEW_AREA);
  VRect* frame = Find(layout, IDC_PREVIEW_GROUP);
  if (area == nullptr || frame == nullptr) return false;

  VRect groups[kTopRowGroups];
  int32_t rows_bottom = INT32_MIN;
  for (size_t i = 0; i < kTopRowGroups; ++i) {
    groups[i] = Bounds(layout, kTopRow[i]);
    rows_bottom = std::max(rows_bottom, groups[i].bottom);
  }
  const int32_t left_margin = groups[0].left;
  const int32_t right_margin = layout->width - groups[kTopRowGroups - 1].right;
  const VRect left_end = Bounds(layout, kPreviewLeftEnd);
  const VRect right_end = Bounds(layout, kPreviewRightEnd);
  // The template's space between the top row and the preview's controls,
  // kept between rows too.
  const int32_t spacing =
      std::min({Bounds(layout, kPreviewFrame).top, left_end.top, right_end.top}) - rows_bottom;

  // As narrow as the screen asks, but never narrower than a group on a row of
  // its own, or than the frame with its two ends apart.
  int32_t width = std::min(layout->width, max_width);
  for (const VRect& group : groups) {
    width = std::max(width, left_margin + RectWidth(group) + right_margin);
  }
  width = std::max(
      width, left_end.right + spacing + RectWidth(right_end) + (layout->width - right_end.right));
  const int32_t narrowed = layout->width - width;

  int32_t x = left_margin;
  int32_t y = groups[0].top;
  int32_t row_height = 0;
  for (size_t i = 0; i < kTopRowGroups; ++i) {
    const VRect& group = groups[i];
    const bool last = i + 1 == kTopRowGroups;
    const int32_t gap = i == 0 ? 0 : group.left - groups[i - 1].right;
    int32_t left = last ? width - right_margin - RectWidth(group) : x + gap;
    const bool fits = last ? left >= x + gap : left + RectWidth(group) <= width - right_margin;
    if (i > 0 && !fits) {
      y += row_height + spacing;
      row_height = 0;
      if (!last) left = left_margin;
    }
    Move(layout, kTopRow[i], left - group.left, y - group.top);
    x = left + RectWidth(group);
    row_height = std::max(row_height, RectHeight(group));
  }
  const int32_t lower = y + row_height - rows_bottom;

  const int32_t template_area_width = RectWidth(*area);
  const int32_t template_area_height = RectHeight(*area);
  Move(layout, kPreviewFrame, 0, lower);
  Move(layout, kPreviewLeftEnd, 0, lower);
  Move(layout, kPreviewRightEnd, -narrowed, lower);
  area->right -= narrowed;
  frame->right -= narrowed;

  int32_t height = layout->height + lower;
  const int32_t tallest_area =
      static_cast<int32_t>(int64_t{RectWidth(*area)} * template_area_height / template_area_width);
  int32_t cut = std::max(height - max_height, RectHeight(*area) - tallest_area);
  cut = std::max(0, std::min(cut, RectHeight(*area) - template_area_height / 8));
  area->bottom -= cut;
  frame->bottom -= cut;
  height -= cut;

  layout->width = width;
  layout->height = height;
  return true;
}
