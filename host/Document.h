// The document a save starts from: size, mode, depth, a merged composite with
// optional transparency, layers with UTF-16 names, document properties and a
// colour profile. Samples are planar at the document's depth, with the host's
// ranges: 8-bit 0..255, 16-bit 0..32768, 32-bit floats 0.0..1.0.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/HostInterface.h"

// Planes of colour modes other than RGB carry a type the plug-in does not read.
constexpr int16_t kDocumentOtherChannel = 0;

struct DocumentPlane {
  int16_t channel_type;
  std::vector<uint8_t> samples;  // width x height samples of the document's depth
};

struct DocumentLayer {
  std::u16string name;
  std::vector<DocumentPlane> composite;
  std::vector<DocumentPlane> transparency;  // empty or one plane
};

struct Document {
  int32_t width = 0;
  int32_t height = 0;
  int16_t mode = plugInModeRGBColor;
  int32_t depth = 8;
  std::vector<DocumentPlane> composite;
  std::vector<DocumentPlane> transparency;
  std::vector<DocumentLayer> layers;
  std::map<FourCharCode, std::string> properties;  // 'EXIF', 'xmpd'
  bool has_color_profile = false;
  std::string color_profile;
};

// An 8-bit RGBA image, rows top to bottom.
struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

// RGB documents come as mode 3 at any depth, or deep ones as the deep RGB
// modes (11 for 16 bits, 16 for 32), as some hosts number them.
bool IsRgbDocumentMode(int16_t mode);
// The deep RGB mode of a depth: 11 for 16 bits, 16 for 32, 3 for 8.
int16_t DeepRgbMode(int32_t depth);

// The planes of an image in a colour mode (RGB, grayscale or CMYK) at a depth
// (8, 16 or 32); the alpha plane goes to *transparency when the image has
// any pixel that is not opaque or `keep_alpha` is set.
void MakeDocumentPlanes(const RgbaImage& image, int16_t mode, int32_t depth, bool keep_alpha,
                        std::vector<DocumentPlane>* composite,
                        std::vector<DocumentPlane>* transparency);

// A document of the given mode and depth whose layers are the images in
// order, with those names; the merged composite is the images painted over
// one another from the first to the last. All images share one size.
Document MakeDocument(const std::vector<RgbaImage>& layers,
                      const std::vector<std::u16string>& names, int16_t mode, int32_t depth);

std::u16string AsciiToUtf16(const std::string& text);

// One sample of the host's range for an 8-bit value, as the depth's raw bytes.
void WriteSample(uint8_t value, int32_t depth, uint8_t* out);
