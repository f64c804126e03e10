// The pictures the benchmarks work on: the photograph scripts/bench.sh made
// from a packaged wallpaper, and a picture with alpha and an animation made
// here. Files of the synthesised ones are encoded by plain libwebp.
#pragma once

#include <vector>

#include "bench/BenchSupport.h"

struct Picture {
  int width = 0;
  int height = 0;
  Bytes rgba;  // 8-bit RGBA, not premultiplied
};

// The photograph's WebP file (LUMIVANE_BENCH_PHOTO); exits when it is unset.
const Bytes& PhotoFile();
// What libwebp decodes from a still file.
Picture DecodeStill(const Bytes& file);

// 2048 x 2048 with soft and hard edges in colour and in alpha, transparent
// corners included.
Picture AlphaPicture();
// 100 frames of 640 x 480: a fixed background with shapes that move.
std::vector<Picture> AnimationFrames();
constexpr int kAnimationFrameMs = 40;

Bytes EncodeLossless(const Picture& picture);
// The frames at quality 75, as the plug-in's default settings give.
Bytes EncodeAnimation(const std::vector<Picture>& frames);
