// The document an open builds in the simulated host: what the plug-in
// described at read start, the pixels it delivered, its layers with their
// names, the metadata it handed over and the history note it added.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "interface/HostInterface.h"

// Pixels of 8-bit samples that someone else owns: `channels` samples a
// pixel, in the host's channel order, rows `row_bytes` apart.
struct ImageView {
  int32_t width = 0;
  int32_t height = 0;
  int channels = 0;
  const uint8_t* samples = nullptr;
  size_t row_bytes = 0;
};

// The pixels as 8-bit RGBA, not premultiplied, rows one after another;
// opaque when there is no transparency channel.
std::vector<uint8_t> ToRgba(const ImageView& image, int transparency_channel);

// Pixels kept as the host received them: `channels` samples of 8 bits per
// pixel, in the host's channel order (red, green, blue, then transparency).
struct OpenImage {
  int32_t width = 0;
  int32_t height = 0;
  int channels = 0;
  std::vector<uint8_t> samples;
  bool delivered = false;  // at least one delivery reached it

  // Empty, of the given size and channels: its samples come later.
  void SetShape(int32_t new_width, int32_t new_height, int new_channels);
  // Of the given size and channels, with every sample 0.
  void Reset(int32_t new_width, int32_t new_height, int new_channels);
  ImageView View() const {
    return ImageView{width, height, channels, samples.data(), size_t(width) * size_t(channels)};
  }
  std::vector<uint8_t> ToRgba(int transparency_channel) const {
    return ::ToRgba(View(), transparency_channel);
  }
};

struct OpenLayer {
  OpenImage image;
  std::optional<std::u16string> name;  // set when the plug-in pointed at one
};

struct OpenDocument {
  OSErr result = noErr;
  // Why the host refused the document read start described, if it did.
  std::string refusal;
  // The document as read start described it.
  int32_t width = 0;
  int32_t height = 0;
  int16_t mode = 0;
  int16_t depth = 0;
  int16_t planes = 0;
  int16_t transparency_plane = -1;  // the channel holding transparency, or -1
  int32_t layer_count = 0;          // the host's layer field after read start
  // What read continue delivered; when it delivered nothing for a layered
  // document, the layers merged as the host shows them.
  OpenImage composite;
  std::vector<OpenLayer> layers;  // empty for a one-layer document
  std::optional<std::string> exif;
  std::optional<std::string> xmp;
  std::optional<std::string> icc;
  std::optional<std::string> history;

  std::vector<uint8_t> CompositeRgba() const { return composite.ToRgba(transparency_plane); }
  std::vector<uint8_t> LayerRgba(size_t index) const {
    return layers[index].image.ToRgba(transparency_plane);
  }
};

// "Normal" blending of `layer` over what `merged` holds (8-bit RGBA, not
// premultiplied): called for each layer from the first, at the bottom, it
// gives the layered document as the host shows it. A layer of another size
// or with nothing delivered is left out; `merged` takes the layer's size when
// it is empty.
void BlendLayerOver(const OpenImage& layer, int transparency_channel, OpenImage* merged);
