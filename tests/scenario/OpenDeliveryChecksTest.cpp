// The simulated host's own checks of what an open delivers: a fault of the
// plug-in must show as a violation, or the open scenarios prove nothing.

#include <gtest/gtest.h>

#include <functional>

#include "host/OpenDelivery.h"

namespace {

// A 4 x 3 document of 4 channels and a 2 x 2 delivery at (1, 2), planes
// interleaved as the plug-in sends them.
struct Delivery {
  FormatRecord record{};
  std::vector<uint8_t> pixels;
  OpenImage image;

  // Describes a delivery without a fault, so that a test which spoils one field sees that fault
  // alone. The sixteen samples are 10 to 25; a row is 2 pixels of 4 bytes, hence the stride of 8.
  Delivery() {
    image.Reset(4, 3, 4);
    for (int i = 0; i < 16; ++i) pixels.push_back(uint8_t(10 + i));
    record.PluginUsing32BitCoordinates = 1;
    record.theRect32 = VRect{1, 2, 3, 4};
    record.depth = 8;
    record.planeBytes = 1;
    record.loPlane = 0;
    record.hiPlane = 3;
    record.colBytes = 4;
    record.rowBytes = 8;
    for (int16_t p = 0; p < 4; ++p) record.planeMap[p] = p;
    // Points into this object's own vector, so a copied Delivery would still refer to the samples
    // of the one it was copied from.
    record.data = pixels.data();
  }
};

// Through a plane map that reorders channels, and row by row when the
// delivery has the document's own layout.
TEST(OpenDeliveryChecks, CopiesTheRectangleThroughThePlaneMap) {
  const std::pair<std::vector<int16_t>, std::vector<uint8_t>> cases[] = {
      {{2, 1, 0, 3}, {12, 11, 10, 13}},  // the plug-in's first plane is the host's blue
      {{0, 1, 2, 3}, {10, 11, 12, 13}},
  };
  for (const auto& [plane_map, first_pixel] : cases) {
    Delivery d;
    for (int16_t p = 0; p < 4; ++p) d.record.planeMap[p] = plane_map[size_t(p)];
    EXPECT_TRUE(CheckDelivery(d.record, d.image).empty());
    CopyDelivery(d.record, &d.image);
    EXPECT_TRUE(d.image.delivered);
    const uint8_t* pixel = &d.image.samples[(1 * 4 + 2) * 4];
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), first_pixel);
    const uint8_t* last = &d.image.samples[(2 * 4 + 3) * 4];
    EXPECT_EQ(last[3], 25);
    EXPECT_EQ(d.image.samples[0], 0);  // outside the rectangle
    EXPECT_EQ(d.image.samples[(1 * 4 + 1) * 4], 0);
  }
}

// Only a delivery of the whole document in its own layout is viewed in place.
TEST(OpenDeliveryChecks, OnlyAWholeDeliveryInTheDocumentsLayoutIsViewedInPlace) {
  Delivery whole;
  whole.pixels.resize(4 * 3 * 4);
  whole.record.data = whole.pixels.data();
  whole.record.theRect32 = VRect{0, 0, 3, 4};
  whole.record.rowBytes = 16;
  ImageView view;
  ASSERT_TRUE(DeliveredWhole(whole.record, whole.image, &view));
  EXPECT_EQ(view.samples, whole.pixels.data());
  EXPECT_EQ(view.row_bytes, 16u);
  EXPECT_EQ(view.width, 4);
  EXPECT_EQ(view.height, 3);
  EXPECT_EQ(view.channels, 4);

  Delivery part;
  EXPECT_FALSE(DeliveredWhole(part.record, part.image, &view));
  Delivery reordered = whole;
  reordered.record.planeMap[0] = 2;
  reordered.record.planeMap[2] = 0;
  EXPECT_FALSE(DeliveredWhole(reordered.record, reordered.image, &view));
  Delivery gaps = whole;
  gaps.record.colBytes = 5;
  gaps.record.rowBytes = 20;
  EXPECT_FALSE(DeliveredWhole(gaps.record, gaps.image, &view));
}

TEST(OpenDeliveryChecks, FaultsOfTheDescriptionAreReported) {
  const std::pair<const char*, std::function<void(FormatRecord&)>> faults[] = {
      {"rectangle past the right edge", [](FormatRecord& r) { r.theRect32.right = 5; }},
      {"rectangle above the top", [](FormatRecord& r) { r.theRect32.top = -1; }},
      {"empty rectangle", [](FormatRecord& r) { r.theRect32.bottom = r.theRect32.top; }},
      {"16-bit rectangle outside",
       [](FormatRecord& r) {
         r.PluginUsing32BitCoordinates = 0;
         r.theRect = Rect{0, 0, 4, 4};
       }},
      {"row stride too short", [](FormatRecord& r) { r.rowBytes = 7; }},
      {"column stride too short", [](FormatRecord& r) { r.colBytes = 3; }},
      {"plane past the document", [](FormatRecord& r) { r.hiPlane = 4; }},
      {"plane map past the document", [](FormatRecord& r) { r.planeMap[1] = 4; }},
      {"16-bit samples in an 8-bit document", [](FormatRecord& r) { r.planeBytes = 2; }},
      {"no data", [](FormatRecord& r) { r.data = nullptr; }},
  };
  for (const auto& [name, spoil] : faults) {
    SCOPED_TRACE(name);
    Delivery d;
    spoil(d.record);
    EXPECT_FALSE(CheckDelivery(d.record, d.image).empty());
  }
}

TEST(OpenDeliveryChecks, LayerNamesEndWithinTwoHundredFiftySixUnits) {
  std::vector<unichar> units(300, u'x');
  FormatRecord record{};
  record.layerName = units.data();
  std::optional<std::u16string> name;
  EXPECT_FALSE(ReadLayerName(record, &name).empty());
  EXPECT_FALSE(name.has_value());

  // The last place a terminator may stand: index 255 is the 256th unit and leaves a name of 255.
  units[255] = 0;
  EXPECT_TRUE(ReadLayerName(record, &name).empty());
  EXPECT_EQ(name, std::u16string(255, u'x'));

  // No name is not a fault, but it must clear the name left by the call before.
  record.layerName = nullptr;
  EXPECT_TRUE(ReadLayerName(record, &name).empty());
  EXPECT_FALSE(name.has_value());
}

}  // namespace
