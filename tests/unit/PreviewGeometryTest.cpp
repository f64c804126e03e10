#include <gtest/gtest.h>

#include "plugin/PreviewGeometry.h"

namespace {

void ExpectRect(const VRect& r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.bottom, bottom);
  EXPECT_EQ(r.right, right);
}

// The preview area of the options dialog at 8-point MS Shell Dlg on a
// 96-dpi screen: 650 x 420 dialog units.
const VRect kArea{132, 15, 815, 990};

}  // namespace

TEST(PreviewGeometry, PanesSplitTheAreaIntoOverviewAndSquareDetail) {
  const VRect overview = OverviewPane(kArea);
  const VRect detail = DetailPane(kArea);
  ExpectRect(overview, 134, 17, 813, 990 - 683 - 5);
  ExpectRect(detail, 134, 990 - 683 + 2, 813, 988);
  EXPECT_EQ(RectWidth(detail), RectHeight(detail));
  EXPECT_EQ(RectHeight(detail), RectHeight(kArea) - 4);
  EXPECT_EQ(detail.left - overview.right, 7);
}

TEST(PreviewGeometry, FitInside) {
  struct Case {
    int32_t w, h, max_w, max_h;
    bool changed;
    int32_t out_w, out_h;
  };
  const Case cases[] = {
      {100, 50, 100, 50, false, 100, 50},    // fits exactly
      {101, 50, 100, 50, true, 100, 49},     // one pixel wider: width-bound
      {400, 400, 200, 100, true, 100, 100},  // height-bound after the width try
      {10000, 3, 200, 100, true, 200, 1},    // never below one pixel
      {3, 10000, 200, 100, true, 1, 100},
      {0, 50, 100, 50, false, 0, 50},  // degenerate sizes are left alone
      {500, 50, 0, 50, false, 500, 50},
      {16383, 16383, 1000, 700, true, 700, 700},
  };
  for (const Case& c : cases) {
    int32_t w = c.w;
    int32_t h = c.h;
    EXPECT_EQ(FitInside(&w, &h, c.max_w, c.max_h), c.changed) << c.w << "x" << c.h;
    EXPECT_EQ(w, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.out_h) << c.w << "x" << c.h;
  }
}

TEST(PreviewGeometry, CenterInTruncatesTowardZero) {
  ExpectRect(CenterIn(VRect{0, 0, 10, 10}, 4, 4), 3, 3, 7, 7);
  ExpectRect(CenterIn(VRect{0, 0, 11, 11}, 5, 5), 3, 3, 8, 8);
  // A size larger than the box reaches out on both sides.
  ExpectRect(CenterIn(VRect{-3, -3, 0, 0}, 6, 6), -4, -4, 2, 2);
}

TEST(PreviewGeometry, DetailRegionIsThePaneClippedToTheImageAndStaysWhileItsSizeHolds) {
  const VRect pane{0, 0, 300, 300};
  VRect region{0, 0, 0, 0};
  // A very wide image of small height: as high as the image, as wide as the pane.
  EXPECT_TRUE(FitDetailRegion(&region, 5000, 40, pane));
  ExpectRect(region, 0, 0, 40, 300);
  region = VRect{0, 1200, 40, 1500};
  EXPECT_FALSE(FitDetailRegion(&region, 5000, 40, pane));
  ExpectRect(region, 0, 1200, 40, 1500);
  // A new encoding with another size starts again at the top-left corner.
  EXPECT_TRUE(FitDetailRegion(&region, 5000, 5000, pane));
  ExpectRect(region, 0, 0, 300, 300);
}

TEST(PreviewGeometry, MarkerMapsTheRegionOntoTheReducedImage) {
  const VRect placed{100, 50, 150, 150};  // a 2000 x 1000 image reduced to 100 x 50
  ExpectRect(MarkerInOverview(VRect{500, 1000, 800, 1300}, 2000, 1000, placed), 125, 100, 140, 115);
  ExpectRect(MarkerInOverview(VRect{0, 0, 1000, 2000}, 2000, 1000, placed), 100, 50, 150, 150);
}

TEST(PreviewGeometry, ClickCentresTheDetailRegionAndClampsItAtTheEdges) {
  // 2000 x 1000 image shown as 200 x 100 at (left 10, top 20); region 300 x 200.
  const VRect placed{20, 10, 120, 210};
  struct Case {
    int32_t x, y;
    bool inside;
    int32_t left, top;
  };
  const Case cases[] = {
      {110, 70, true, 850, 400},    // the image's centre pixel
      {10, 20, true, 0, 0},         // top-left corner
      {11, 21, true, 0, 0},         // near the corner: clamped, not negative
      {209, 119, true, 1700, 800},  // bottom-right: against the far edges
      {200, 25, true, 1700, 0},    {9, 70, false, -1, -1},  // just outside each edge
      {210, 70, false, -1, -1},    {110, 19, false, -1, -1}, {110, 120, false, -1, -1},
  };
  for (const Case& c : cases) {
    int32_t left = -1;
    int32_t top = -1;
    EXPECT_EQ(DetailOriginAt(c.x, c.y, placed, 2000, 1000, 300, 200, &left, &top), c.inside)
        << c.x << "," << c.y;
    EXPECT_EQ(left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(top, c.top) << c.x << "," << c.y;
  }
}

TEST(PreviewGeometry, TheProgressBarSitsAboveTheAreasBottomAndFillsByPercent) {
  const struct {
    VRect area;
    VRect bar;
  } cases[] = {
      {VRect{10, 20, 410, 920}, VRect{386, 320, 398, 620}},  // a third of 900, centred
      {VRect{0, 0, 100, 120}, VRect{76, 30, 88, 90}},        // at least 60 wide
      {VRect{0, 0, 100, 50}, VRect{76, 12, 88, 38}},         // but inside the margins
  };
  for (const auto& c : cases) {
    const VRect bar = ProgressBar(c.area);
    ExpectRect(bar, c.bar.top, c.bar.left, c.bar.bottom, c.bar.right);
  }
  const VRect bar{0, 100, 12, 202};  // 100 pixels inside its frame
  const struct {
    int percent;
    int32_t right;
  } fills[] = {{-5, 101}, {0, 101}, {1, 102}, {37, 138}, {100, 201}, {140, 201}};
  for (const auto& fill : fills) {
    ExpectRect(ProgressFill(bar, fill.percent), 1, 101, 11, fill.right);
  }
}
