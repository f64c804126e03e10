/*
 * Gives images their shape and memory, and converts or merges their samples into RGBA. An image
 * that is only shaped has no samples until it is reset, and both steps clear its delivered mark.
 * Merging keeps its running result in one RGBA image, so each layer depends on those blended
 * before it.
 */
#include "host/OpenDocument.h"

void OpenImage::SetShape(int32_t new_width, int32_t new_height, int new_channels) {
  width = new_width;
  height = new_height;
  channels = new_channels;
  // Moved from an empty vector, so that its memory goes too.
  samples = std::vector<uint8_t>();
  delivered = false;
}

void OpenImage::Reset(int32_t new_width, int32_t new_height, int new_channels) {
  SetShape(new_width, new_height, new_channels);
  samples.assign(size_t(width) * size_t(height) * size_t(channels), 0);
}

std::vector<uint8_t> ToRgba(const ImageView& image, int transparency_channel) {
  const int channels = image.channels;
  // Filling with 255 makes each pixel opaque unless a transparency channel overwrites its alpha
  // below.
  std::vector<uint8_t> rgba(size_t(image.width) * size_t(image.height) * 4, 255);
  uint8_t* out = rgba.data();
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.samples + size_t(y) * image.row_bytes;
    for (int32_t x = 0; x < image.width; ++x, out += 4) {
      const uint8_t* pixel = row + size_t(x) * size_t(channels);
      for (int c = 0; c < 3 && c < channels; ++c) out[c] = pixel[c];
      // With one or two channels the first is grey and goes to all three colours; this also
      // replaces a second channel that the loop above put into green.
      if (channels < 3) out[1] = out[2] = pixel[0];
      if (transparency_channel >= 0 && transparency_channel < channels) {
        out[3] = pixel[transparency_channel];
      }
    }
  }
  return rgba;
}

void BlendLayerOver(const OpenImage& layer, int transparency_channel, OpenImage* merged) {
  // The zeroed samples are a fully transparent backdrop, so the first layer blended keeps its own
  // colours.
  if (merged->samples.empty()) merged->Reset(layer.width, layer.height, 4);
  if (!layer.delivered || layer.width != merged->width || layer.height != merged->height) return;
  merged->delivered = true;
  const size_t pixels = size_t(layer.width) * size_t(layer.height);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* pixel = &layer.samples[i * layer.channels];
    uint8_t* out = &merged->samples[i * 4];
    uint8_t rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = pixel[layer.channels < 3 ? 0 : c];
    const bool has_alpha = transparency_channel >= 0 && transparency_channel < layer.channels;
    // An opaque pixel covers what is below: the blend below would give its
    // own colour exactly.
    if (!has_alpha || pixel[transparency_channel] == 255) {
      for (int c = 0; c < 3; ++c) out[c] = rgb[c];
      out[3] = 255;
      continue;
    }
    const double alpha = pixel[transparency_channel] / 255.0;
    const double below = out[3] / 255.0;
    // Colours are weighted by their alpha and divided by the resulting alpha, as neither side is
    // premultiplied. White at alpha 128 over opaque black gives a result of 1 and a colour of 128.
    // Where both are fully transparent the result is 0, and the colour is set to 0 instead of
    // dividing.
    const double result = alpha + below * (1 - alpha);
    for (int c = 0; c < 3; ++c) {
      const double mixed = rgb[c] * alpha + out[c] * below * (1 - alpha);
      out[c] = uint8_t((result > 0 ? mixed / result : 0) + 0.5);
    }
    out[3] = uint8_t(result * 255 + 0.5);
  }
}
