/*
 * Builds the in-memory document a save reads from. MakeDocument takes over the images' pixels,
 * paints them into one merged picture and has MakePlanes split that picture and each layer into
 * channel planes. Planes of 8-bit RGB point into the shared RGBA bytes, while other modes and
 * depths get buffers filled through WriteSample. Shared ownership keeps the pixels alive for as
 * long as a plane refers to them.
 */
#include "host/Document.h"

#include <cstring>

namespace {

using Pixels = std::shared_ptr<const std::vector<uint8_t>>;

// Paints `top` over `bottom` (RGBA, straight alpha, 8 bits), in place.
void PaintOver(const std::vector<uint8_t>& top, std::vector<uint8_t>* bottom) {
  // The loop is bounded by the bottom image alone, so `top` must hold at least as many bytes.
  std::vector<uint8_t>& out = *bottom;
  for (size_t i = 0; i + 3 < out.size(); i += 4) {
    const unsigned a = top[i + 3];
    if (a == 255) {
      // What the sum below gives for an opaque pixel, without its divisions:
      // the frames of an animation are mostly opaque.
      std::memcpy(&out[i], &top[i], 4);
      continue;
    }
    const unsigned b = out[i + 3];
    // Alpha 128 over an opaque pixel gives 128 + 255 * 127 / 255 = 255. A colour of 200 over 100
    // then comes to 150.
    const unsigned out_alpha = a + b * (255 - a) / 255;
    for (int k = 0; k < 3; ++k) {
      // Two fully transparent pixels give out_alpha 0; the colour is set to 0 rather than divided
      // by it.
      const unsigned mixed =
          out_alpha == 0 ? 0
                         : (top[i + k] * a * 255 + out[i + k] * b * (255 - a) + out_alpha * 127) /
                               (out_alpha * 255);
      // out_alpha was rounded down, so the quotient can pass 255: with both alphas 1 and both
      // colours 255, out_alpha is 1 and mixed is 509. Without the clamp the cast would wrap.
      out[i + k] = static_cast<uint8_t>(mixed > 255 ? 255 : mixed);
    }
    out[i + 3] = static_cast<uint8_t>(out_alpha);
  }
}

uint8_t Luminance(const uint8_t* rgb) {
  // The weights add up to 1000 and the 500 rounds to nearest, so white stays exactly 255.
  return static_cast<uint8_t>((rgb[0] * 299u + rgb[1] * 587u + rgb[2] * 114u + 500u) / 1000u);
}

// The planes of RGBA pixels in a colour mode at a depth; the alpha plane goes
// to *transparency when any pixel is not opaque or `keep_alpha` is set. 8-bit
// RGB planes are views of the pixels; the others are converted.
void MakePlanes(const Pixels& rgba, size_t pixels, int16_t mode, int32_t depth, bool keep_alpha,
                std::vector<DocumentPlane>* composite, std::vector<DocumentPlane>* transparency) {
  const bool views = IsRgbDocumentMode(mode) && depth == 8;
  const size_t sample_bytes = static_cast<size_t>(depth / 8);
  const uint8_t* in = rgba->data();
  auto make_plane = [&](int16_t type, size_t component, auto sample_of) {
    // A view starts at its component's byte and steps 4 bytes, one RGBA pixel; sample_of is not
    // used for it.
    if (views) return DocumentPlane{type, rgba, component, 4};
    auto samples = std::make_shared<std::vector<uint8_t>>(pixels * sample_bytes);
    for (size_t i = 0; i < pixels; ++i) {
      WriteSample(sample_of(in + i * 4), depth, samples->data() + i * sample_bytes);
    }
    return DocumentPlane{type, std::move(samples), 0, sample_bytes};
  };
  auto add_plane = [&](int16_t type, size_t component, auto sample_of) {
    composite->push_back(make_plane(type, component, sample_of));
  };
  if (IsRgbDocumentMode(mode)) {
    add_plane(ctRed, 0, [](const uint8_t* p) { return p[0]; });
    add_plane(ctGreen, 1, [](const uint8_t* p) { return p[1]; });
    add_plane(ctBlue, 2, [](const uint8_t* p) { return p[2]; });
  } else if (mode == plugInModeCMYKColor) {
    for (size_t k = 0; k < 3; ++k) {
      // The first three planes are the complements of red, green and blue, so red 255 gives 0; the
      // fourth plane is 0 throughout.
      add_plane(kDocumentOtherChannel, k, [k](const uint8_t* p) { return uint8_t(255 - p[k]); });
    }
    add_plane(kDocumentOtherChannel, 0, [](const uint8_t*) { return uint8_t(0); });
  } else {
    add_plane(kDocumentOtherChannel, 0, [](const uint8_t* p) { return Luminance(p); });
  }
  bool translucent = keep_alpha;
  // The scan stops at the first pixel that is not opaque, and is skipped when keep_alpha already
  // decides.
  for (size_t i = 0; i < pixels && !translucent; ++i) translucent = in[i * 4 + 3] != 255;
  if (!translucent) return;
  transparency->push_back(make_plane(ctTransparency, 3, [](const uint8_t* p) { return p[3]; }));
}

}  // namespace

bool IsRgbDocumentMode(int16_t mode) {
  return mode == plugInModeRGBColor || mode == plugInModeRGB48 || mode == plugInModeRGB96;
}

int16_t DeepRgbMode(int32_t depth) {
  return depth == 16 ? plugInModeRGB48 : depth == 32 ? plugInModeRGB96 : plugInModeRGBColor;
}

std::u16string AsciiToUtf16(const std::string& text) {
  // Each byte becomes one UTF-16 unit, which is right for ASCII only.
  return std::u16string(text.begin(), text.end());
}

void WriteSample(uint8_t value, int32_t depth, uint8_t* out) {
  if (depth == 16) {
    // The full range ends at 32768, not 65535: 255 gives 32768 and 128 gives 16448. The 127 rounds
    // to nearest.
    const uint16_t v = static_cast<uint16_t>((value * 32768u + 127u) / 255u);
    std::memcpy(out, &v, sizeof v);
  } else if (depth == 32) {
    const float v = value / 255.0f;
    std::memcpy(out, &v, sizeof v);
  } else {
    *out = value;
  }
}

Document MakeDocument(std::vector<RgbaImage> layers, const std::vector<std::u16string>& names,
                      int16_t mode, int32_t depth) {
  Document document;
  // Without images there is no size to take, so the result is an empty 0 x 0 document.
  if (layers.empty()) return document;
  document.width = layers.front().width;
  document.height = layers.front().height;
  document.mode = mode;
  document.depth = depth;
  const size_t pixels = static_cast<size_t>(document.width) * static_cast<size_t>(document.height);
  std::vector<Pixels> layer_pixels;
  for (RgbaImage& layer : layers) {
    // The move leaves the caller's image without pixels; from here on the buffer is shared and
    // const.
    layer_pixels.push_back(std::make_shared<const std::vector<uint8_t>>(std::move(layer.rgba)));
  }
  Pixels merged = layer_pixels.front();
  if (layer_pixels.size() > 1) {
    // Painting works in place, so it starts from a copy; the first layer must keep its own pixels.
    std::vector<uint8_t> painted = *layer_pixels.front();
    for (size_t i = 1; i < layer_pixels.size(); ++i) PaintOver(*layer_pixels[i], &painted);
    merged = std::make_shared<const std::vector<uint8_t>>(std::move(painted));
  }
  MakePlanes(merged, pixels, mode, depth, false, &document.composite, &document.transparency);
  for (size_t i = 0; i < layer_pixels.size(); ++i) {
    DocumentLayer layer;
    // Layers beyond the end of `names` are numbered from 1, so index 2 becomes "Layer 3".
    layer.name = i < names.size() ? names[i] : AsciiToUtf16("Layer " + std::to_string(i + 1));
    // A layer always has its transparency, as a host's layers do.
    MakePlanes(layer_pixels[i], pixels, mode, depth, true, &layer.composite, &layer.transparency);
    document.layers.push_back(std::move(layer));
  }
  return document;
}
