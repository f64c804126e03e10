#include "host/Document.h"

#include <cstring>

namespace {

// Paints `top` over `bottom` (straight alpha, 8 bits), in place.
void PaintOver(const RgbaImage& top, RgbaImage* bottom) {
  for (size_t i = 0; i + 3 < bottom->rgba.size(); i += 4) {
    const unsigned a = top.rgba[i + 3];
    const unsigned b = bottom->rgba[i + 3];
    const unsigned out_alpha = a + b * (255 - a) / 255;
    for (int k = 0; k < 3; ++k) {
      const unsigned mixed = out_alpha == 0
                                 ? 0
                                 : (top.rgba[i + k] * a * 255 +
                                    bottom->rgba[i + k] * b * (255 - a) + out_alpha * 127) /
                                       (out_alpha * 255);
      bottom->rgba[i + k] = static_cast<uint8_t>(mixed > 255 ? 255 : mixed);
    }
    bottom->rgba[i + 3] = static_cast<uint8_t>(out_alpha);
  }
}

uint8_t Luminance(const uint8_t* rgb) {
  return static_cast<uint8_t>((rgb[0] * 299u + rgb[1] * 587u + rgb[2] * 114u + 500u) / 1000u);
}

}  // namespace

bool IsRgbDocumentMode(int16_t mode) {
  return mode == plugInModeRGBColor || mode == plugInModeRGB48 || mode == plugInModeRGB96;
}

int16_t DeepRgbMode(int32_t depth) {
  return depth == 16 ? plugInModeRGB48 : depth == 32 ? plugInModeRGB96 : plugInModeRGBColor;
}

std::u16string AsciiToUtf16(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

void WriteSample(uint8_t value, int32_t depth, uint8_t* out) {
  if (depth == 16) {
    const uint16_t v = static_cast<uint16_t>((value * 32768u + 127u) / 255u);
    std::memcpy(out, &v, sizeof v);
  } else if (depth == 32) {
    const float v = value / 255.0f;
    std::memcpy(out, &v, sizeof v);
  } else {
    *out = value;
  }
}

void MakeDocumentPlanes(const RgbaImage& image, int16_t mode, int32_t depth, bool keep_alpha,
                        std::vector<DocumentPlane>* composite,
                        std::vector<DocumentPlane>* transparency) {
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  composite->clear();
  transparency->clear();
  const size_t sample_bytes = static_cast<size_t>(depth / 8);
  auto make_plane = [&](int16_t type, auto sample_of) {
    DocumentPlane plane{type, std::vector<uint8_t>(pixels * sample_bytes)};
    for (size_t i = 0; i < pixels; ++i) {
      WriteSample(sample_of(&image.rgba[i * 4]), depth, &plane.samples[i * sample_bytes]);
    }
    return plane;
  };
  auto add_plane = [&](int16_t type, auto sample_of) {
    composite->push_back(make_plane(type, sample_of));
  };
  if (IsRgbDocumentMode(mode)) {
    add_plane(ctRed, [](const uint8_t* p) { return p[0]; });
    add_plane(ctGreen, [](const uint8_t* p) { return p[1]; });
    add_plane(ctBlue, [](const uint8_t* p) { return p[2]; });
  } else if (mode == plugInModeCMYKColor) {
    for (int k = 0; k < 3; ++k) {
      add_plane(kDocumentOtherChannel, [k](const uint8_t* p) { return uint8_t(255 - p[k]); });
    }
    add_plane(kDocumentOtherChannel, [](const uint8_t*) { return uint8_t(0); });
  } else {
    add_plane(kDocumentOtherChannel, [](const uint8_t* p) { return Luminance(p); });
  }
  bool translucent = keep_alpha;
  for (size_t i = 0; i < pixels && !translucent; ++i) translucent = image.rgba[i * 4 + 3] != 255;
  if (!translucent) return;
  transparency->push_back(make_plane(ctTransparency, [](const uint8_t* p) { return p[3]; }));
}

Document MakeDocument(const std::vector<RgbaImage>& layers,
                      const std::vector<std::u16string>& names, int16_t mode, int32_t depth) {
  Document document;
  if (layers.empty()) return document;
  document.width = layers.front().width;
  document.height = layers.front().height;
  document.mode = mode;
  document.depth = depth;
  RgbaImage merged = layers.front();
  for (size_t i = 1; i < layers.size(); ++i) PaintOver(layers[i], &merged);
  MakeDocumentPlanes(merged, mode, depth, false, &document.composite, &document.transparency);
  for (size_t i = 0; i < layers.size(); ++i) {
    DocumentLayer layer;
    layer.name = i < names.size() ? names[i] : AsciiToUtf16("Layer " + std::to_string(i + 1));
    // A layer always has its transparency, as a host's layers do.
    MakeDocumentPlanes(layers[i], mode, depth, true, &layer.composite, &layer.transparency);
    document.layers.push_back(std::move(layer));
  }
  return document;
}
