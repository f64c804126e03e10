#include "host/OpenDocument.h"

void OpenImage::Reset(int32_t new_width, int32_t new_height, int new_channels) {
  width = new_width;
  height = new_height;
  channels = new_channels;
  samples.assign(size_t(width) * size_t(height) * size_t(channels), 0);
  delivered = false;
}

std::vector<uint8_t> OpenImage::ToRgba(int transparency_channel) const {
  const size_t pixels = size_t(width) * size_t(height);
  std::vector<uint8_t> rgba(pixels * 4, 255);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* pixel = &samples[i * channels];
    for (int c = 0; c < 3 && c < channels; ++c) rgba[i * 4 + c] = pixel[c];
    if (channels < 3) rgba[i * 4 + 1] = rgba[i * 4 + 2] = pixel[0];
    if (transparency_channel >= 0 && transparency_channel < channels) {
      rgba[i * 4 + 3] = pixel[transparency_channel];
    }
  }
  return rgba;
}

OpenImage MergeLayers(const std::vector<OpenLayer>& layers, int transparency_channel) {
  OpenImage merged;
  if (layers.empty()) return merged;
  const OpenImage& first = layers.front().image;
  merged.Reset(first.width, first.height, 4);
  std::vector<double> out(merged.samples.size(), 0.0);
  for (const OpenLayer& layer : layers) {
    if (!layer.image.delivered || layer.image.width != merged.width ||
        layer.image.height != merged.height) {
      continue;
    }
    merged.delivered = true;
    const std::vector<uint8_t> rgba = layer.image.ToRgba(transparency_channel);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      const double alpha = rgba[i + 3] / 255.0;
      const double below = out[i + 3];
      const double result = alpha + below * (1 - alpha);
      for (int c = 0; c < 3; ++c) {
        const double mixed = rgba[i + c] * alpha + out[i + c] * below * (1 - alpha);
        out[i + c] = result > 0 ? mixed / result : 0;
      }
      out[i + 3] = result;
    }
  }
  for (size_t i = 0; i < out.size(); i += 4) {
    for (int c = 0; c < 3; ++c) merged.samples[i + c] = uint8_t(out[i + c] + 0.5);
    merged.samples[i + 3] = uint8_t(out[i + 3] * 255 + 0.5);
  }
  return merged;
}
