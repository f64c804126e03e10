// The document a save starts from: size, mode, depth, a merged composite with
// optional transparency, layers with UTF-16 names, document properties and a
// colour profile. Samples are at the document's depth, with the host's
// ranges: 8-bit 0..255, 16-bit 0..32768, 32-bit floats 0.0..1.0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/HostInterface.h"

// Planes of colour modes other than RGB carry a type the plug-in does not read.
constexpr int16_t kDocumentOtherChannel = 0;

// One channel of width x height samples, read where they lie: the planes of
// an 8-bit RGB image are the interleaved pixels it was read into, every
// `step` bytes from `offset`; a plane that needed converting has samples of
// its own, one after another.
struct DocumentPlane {
  int16_t channel_type;
  std::shared_ptr<const std::vector<uint8_t>> pixels;
  size_t offset = 0;
  size_t step = 1;  // bytes from one sample to the next; at least the sample size

  const uint8_t* Sample(size_t index) const { return pixels->data() + offset + index * step; }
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

// A document of the given mode (RGB, grayscale or CMYK) and depth (8, 16 or
// 32) whose layers are the images in order, with those names; the merged
// composite is the images painted over one another from the first to the
// last, and has a transparency plane when any of its pixels is not opaque.
// All images share one size. An 8-bit RGB document keeps the images' pixels
// as they are and serves its planes from them (a single image is its own
// composite), so images moved in are not copied.
Document MakeDocument(std::vector<RgbaImage> layers, const std::vector<std::u16string>& names,
                      int16_t mode, int32_t depth);

std::u16string AsciiToUtf16(const std::string& text);

// One sample of the host's range for an 8-bit value, as the depth's raw bytes.
void WriteSample(uint8_t value, int32_t depth, uint8_t* out);
