#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/OptionsDialogLayout.h"
#include "plugin/PreviewGeometry.h"
#include "resources/ResourceIds.h"
#include "tests/support/DialogLayoutChecks.h"

namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

// The options dialog's template in dialog units: x, y, width, height.
struct TemplateControl {
  int id;
  bool group_box;
  int32_t x, y, cx, cy;
};
const TemplateControl kTemplate[] = {
    {kOk, false, 612, 6, 50, 14},
    {kCancel, false, 612, 23, 50, 14},
    {IDC_SETTINGS_LABEL, false, 6, 6, 96, 16},
    {IDC_QUALITY_GROUP, true, 106, 6, 204, 54},
    {IDC_QUALITY_SLIDER, false, 140, 18, 100, 15},
    {IDC_QUALITY_BOX, false, 274, 18, 24, 14},
    {IDC_LOSSY_LABEL, false, 135, 38, 50, 8},
    {IDC_LOSSLESS_LABEL, false, 220, 38, 50, 8},
    {IDC_COMPRESSION_GROUP, true, 322, 6, 78, 54},
    {IDC_FASTEST_BUTTON, false, 328, 18, 66, 10},
    {IDC_DEFAULT_BUTTON, false, 328, 30, 66, 10},
    {IDC_SLOWEST_BUTTON, false, 328, 42, 66, 10},
    {IDC_METADATA_GROUP, true, 412, 6, 188, 54},
    {IDC_KEEP_EXIF_BOX, false, 418, 18, 80, 10},
    {IDC_KEEP_XMP_BOX, false, 418, 30, 80, 10},
    {IDC_KEEP_COLOR_PROFILE_BOX, false, 418, 42, 80, 10},
    {IDC_LOOP_FOREVER_BOX, false, 508, 18, 80, 10},
    {IDC_PREVIEW_AREA, false, 10, 88, 650, 420},
    {IDC_PREVIEW_BOX, false, 14, 73, 100, 8},
    {IDC_FRAME_LABEL, false, 446, 73, 48, 8},
    {IDC_FRAME_SLIDER, false, 495, 72, 99, 12},
    {IDC_FRAME_BOX, false, 595, 70, 24, 14},
    {IDC_DURATION_LABEL, false, 620, 73, 34, 8},
    {IDC_PREVIEW_GROUP, true, 6, 74, 659, 440},
};

// What 8-point MS Shell Dlg gives at a DPI under Wine: the dialog base units
// (a dialog unit is x_base / 4 by y_base / 8 pixels) and the dialog's frame,
// caption included.
struct Dpi {
  int dpi;
  int32_t x_base, y_base;
  int32_t frame_width, frame_height;
};
constexpr Dpi k96{96, 6, 12, 6, 25};
constexpr Dpi k120{120, 8, 15, 6, 30};
constexpr Dpi k144{144, 9, 17, 6, 34};
constexpr Dpi k192{192, 12, 23, 6, 43};
// 96 dpi under the arm64 Wine, whose font is a little wider and lower.
constexpr Dpi k96Wider{96, 7, 13, 6, 25};

// Dialog units to pixels, rounded as Windows' MulDiv rounds them; a control's
// position and size each on their own, as the dialog manager takes them.
int32_t Pixels(int32_t units, int32_t base, int32_t per_base) {
  return (2 * units * base + per_base) / (2 * per_base);
}

DialogLayout TemplateAt(const Dpi& dpi) {
  DialogLayout layout = {Pixels(671, dpi.x_base, 4), Pixels(518, dpi.y_base, 8), {}};
  for (const TemplateControl& c : kTemplate) {
    const int32_t left = Pixels(c.x, dpi.x_base, 4);
    const int32_t top = Pixels(c.y, dpi.y_base, 8);
    layout.controls.push_back({c.id, VRect{top, left, top + Pixels(c.cy, dpi.y_base, 8),
                                           left + Pixels(c.cx, dpi.x_base, 4)}});
  }
  return layout;
}

const VRect& Place(const DialogLayout& layout, int id) {
  for (const ControlPlace& place : layout.controls) {
    if (place.id == id) return place.rect;
  }
  ADD_FAILURE() << "no control " << id;
  static const VRect none = {};
  return none;
}

std::vector<PlacedControl> Placed(const DialogLayout& layout) {
  std::vector<PlacedControl> placed;
  for (size_t i = 0; i < layout.controls.size(); ++i) {
    placed.push_back({layout.controls[i].id, kTemplate[i].group_box, layout.controls[i].rect});
  }
  return placed;
}

void ExpectSameRect(const VRect& got, const VRect& want, int id) {
  EXPECT_EQ(DescribeRect(got), DescribeRect(want)) << "control " << id;
}

}  // namespace

// Screens and DPIs that users bring, and two that nobody should: on each the
// dialog fits the work area, no control covers another, and the preview's
// panes are still a square detail pane beside an overview.
TEST(OptionsDialogLayout, FitsEveryScreenWithNoControlOverAnother) {
  const struct {
    int32_t width, height;
    Dpi dpi;
    bool changed;
  } screens[] = {
      {1366, 768, k96, true},        {1366, 768, k120, true},  {1366, 768, k144, true},
      {1366, 768, k192, true},       {1920, 1080, k96, false}, {1920, 1080, k120, false},
      {1920, 1080, k144, true},      {1920, 1080, k192, true}, {1280, 1024, k96, false},
      {1920, 1080, k96Wider, false}, {1366, 728, k144, true},  // a taskbar below
      {1080, 1920, k144, true},  // a screen turned upright: only the width is short
      {2560, 1440, k192, true},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " at " +
                 std::to_string(screen.dpi.dpi) + " dpi");
    const DialogLayout before = TemplateAt(screen.dpi);
    DialogLayout layout = before;
    const int32_t max_width = screen.width - screen.dpi.frame_width;
    const int32_t max_height = screen.height - screen.dpi.frame_height;
    EXPECT_EQ(FitOptionsDialogLayout(&layout, max_width, max_height), screen.changed);
    EXPECT_LE(layout.width, max_width);
    EXPECT_LE(layout.height, max_height);
    const VRect client = {0, 0, layout.height, layout.width};
    for (const ControlPlace& place : layout.controls) {
      EXPECT_TRUE(RectInside(place.rect, client))
          << "control " << place.id << " at " << DescribeRect(place.rect);
    }
    EXPECT_EQ(OverlappingControls(Placed(layout)), "");
    const VRect area = Place(layout, IDC_PREVIEW_AREA);
    EXPECT_GT(RectWidth(OverviewPane(area)), RectWidth(DetailPane(area)) / 2);
    EXPECT_TRUE(RectInside(DetailPane(area), area));
    if (!screen.changed) {
      EXPECT_EQ(layout.width, before.width);
      EXPECT_EQ(layout.height, before.height);
      for (size_t i = 0; i < layout.controls.size(); ++i) {
        ExpectSameRect(layout.controls[i].rect, before.controls[i].rect, before.controls[i].id);
      }
    }
  }
}

// 1366 x 768 at 96 dpi: the dialog is 34 pixels too high, and only the
// preview's frame and area lose them.
TEST(OptionsDialogLayout, ADialogOnlyTooHighLosesPreviewHeightAlone) {
  const DialogLayout before = TemplateAt(k96);
  DialogLayout layout = before;
  ASSERT_TRUE(FitOptionsDialogLayout(&layout, 1360, 743));
  EXPECT_EQ(layout.width, 1007);
  EXPECT_EQ(layout.height, 743);
  for (size_t i = 0; i < layout.controls.size(); ++i) {
    VRect want = before.controls[i].rect;
    const int id = before.controls[i].id;
    if (id == IDC_PREVIEW_AREA || id == IDC_PREVIEW_GROUP) want.bottom -= 34;
    ExpectSameRect(layout.controls[i].rect, want, id);
  }
}

// 1366 x 768 at 144 dpi: 150 pixels too wide. The Metadata group goes to a
// second row at the left margin, OK and Cancel stay at the right edge beside
// it, the frame navigation moves left with the frame's right end, and the
// preview area loses the rest of the height.
TEST(OptionsDialogLayout, ADialogTooWideWrapsItsTopRow) {
  DialogLayout layout = TemplateAt(k144);
  ASSERT_EQ(layout.width, 1510);
  ASSERT_TRUE(FitOptionsDialogLayout(&layout, 1360, 734));
  EXPECT_EQ(layout.width, 1360);
  EXPECT_EQ(layout.height, 734);
  const struct {
    int id;
    int32_t left, top, width, height;
  } expected[] = {
      {IDC_SETTINGS_LABEL, 14, 13, 216, 34},       // where it was
      {IDC_COMPRESSION_GROUP, 725, 13, 176, 115},  // where it was
      {IDC_METADATA_GROUP, 14, 149, 423, 115},     // a row lower, 21 pixels apart
      {IDC_KEEP_EXIF_BOX, 28, 174, 180, 21},       // with it
      {kOk, 1227, 149, 113, 30},                   // 20 pixels from the right edge
      {kCancel, 1227, 185, 113, 30},
      {IDC_PREVIEW_BOX, 32, 291, 225, 17},     // 136 pixels lower
      {IDC_FRAME_BOX, 1189, 285, 54, 30},      // and 150 to the left
      {IDC_PREVIEW_AREA, 23, 323, 1313, 390},  // the remaining height
      {IDC_PREVIEW_GROUP, 14, 293, 1333, 432},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(DescribeRect(Place(layout, e.id)),
              DescribeRect(VRect{e.top, e.left, e.top + e.height, e.left + e.width}))
        << "control " << e.id;
  }
}

// 1366 x 600 at 192 dpi cannot take the dialog: the preview area keeps an
// eighth of its height (151 of 1208 pixels), and the dialog stays higher than
// the screen rather than losing its preview.
TEST(OptionsDialogLayout, TooSmallAScreenKeepsAnEighthOfThePreview) {
  DialogLayout layout = TemplateAt(k192);
  ASSERT_EQ(RectHeight(Place(layout, IDC_PREVIEW_AREA)), 1208);
  ASSERT_TRUE(FitOptionsDialogLayout(&layout, 1360, 557));
  EXPECT_EQ(RectHeight(Place(layout, IDC_PREVIEW_AREA)), 151);
  EXPECT_GT(layout.height, 557);
  EXPECT_LE(layout.width, 1360);
  EXPECT_EQ(OverlappingControls(Placed(layout)), "");
}
