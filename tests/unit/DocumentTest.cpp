// The simulated host's merged composite: its layers painted over one another,
// the first at the bottom.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/Document.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

RgbaImage OnePixel(const Rgba& pixel) { return RgbaImage{1, 1, {pixel.begin(), pixel.end()}}; }

Rgba MergedPixel(const Document& document) {
  Rgba pixel{};
  for (size_t k = 0; k < 3; ++k) pixel[k] = *document.composite[k].Sample(0);
  pixel[3] = document.transparency.empty() ? 255 : *document.transparency[0].Sample(0);
  return pixel;
}

struct BlendCase {
  const char* what;
  std::vector<Rgba> layers;  // the bottom first
  Rgba merged;
};

// Straight alpha, "over": alpha = at + ab (1 - at), colour = (ct at + cb ab
// (1 - at)) / alpha. The values are picked so that each sum comes out whole:
// in the first case at = 51/255 = 1/5 and ab (1 - at) = 100/255, so the merged
// alpha is 151 and the colours (51 ct + 100 cb) / 151.
TEST(Document, TheMergedCompositePaintsEachLayerOverThoseBelow) {
  const BlendCase cases[] = {
      {"translucent over translucent", {{151, 0, 69, 125}, {0, 151, 220, 51}}, {100, 51, 120, 151}},
      {"translucent over opaque", {{200, 100, 0, 255}, {0, 0, 255, 51}}, {160, 80, 51, 255}},
      {"opaque over translucent", {{200, 100, 0, 125}, {1, 2, 3, 255}}, {1, 2, 3, 255}},
      {"transparent over translucent", {{151, 0, 69, 125}, {9, 9, 9, 0}}, {151, 0, 69, 125}},
      {"translucent over transparent", {{50, 60, 70, 0}, {0, 151, 220, 51}}, {0, 151, 220, 51}},
      // 0.8 (0.8 (200, 100, 0) + 0.2 (0, 0, 250)) + 0.2 (5, 5, 5)
      {"two translucent layers over an opaque one",
       {{200, 100, 0, 255}, {0, 0, 250, 51}, {5, 5, 5, 51}},
       {129, 65, 41, 255}},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RgbaImage> layers;
    for (const Rgba& layer : c.layers) layers.push_back(OnePixel(layer));
    const Document document = MakeDocument(std::move(layers), {}, plugInModeRGBColor, 8);
    EXPECT_EQ(MergedPixel(document), c.merged);
  }
}

}  // namespace
