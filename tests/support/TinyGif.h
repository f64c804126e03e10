// A minimal GIF89a writer for tests: a 4-colour palette, one frame per
// rectangle with its own delay, disposal and transparent index. Enough to
// feed gif2webp animations whose frames cover part of the canvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_gif {

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // width x height palette indices 0..3
  int delay_cs = 10;             // centiseconds
  int disposal = 1;              // 1 keep, 2 restore to background
  int transparent_index = -1;    // -1: none
};

namespace detail {

inline void Put16(std::string* out, int value) {
  out->push_back(char(value & 0xFF));
  out->push_back(char((value >> 8) & 0xFF));
}

// LZW with a minimum code size of 2 whose table is cleared after every two
// literals, so that every code stays 3 bits wide: valid, if not small.
inline std::string LzwData(const std::vector<uint8_t>& indices) {
  constexpr int kClear = 4, kEnd = 5, kBits = 3;
  std::string packed;
  uint32_t accumulator = 0;
  int bits = 0;
  auto emit = [&](int code) {
    accumulator |= uint32_t(code) << bits;
    bits += kBits;
    while (bits >= 8) {
      packed.push_back(char(accumulator & 0xFF));
      accumulator >>= 8;
      bits -= 8;
    }
  };
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0) emit(kClear);
    emit(indices[i] & 3);
  }
  emit(kEnd);
  if (bits > 0) packed.push_back(char(accumulator & 0xFF));

  std::string blocks(1, char(2));  // minimum code size
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - at);
    blocks.push_back(char(n));
    blocks.append(packed, at, n);
  }
  blocks.push_back(0);
  return blocks;
}

}  // namespace detail

// palette: 4 RGB colours, 12 bytes.
inline std::string Write(int width, int height, const uint8_t (&palette)[12],
                         const std::vector<Frame>& frames, int loop_count = 0) {
  std::string gif = "GIF89a";
  detail::Put16(&gif, width);
  detail::Put16(&gif, height);
  gif.push_back(char(0xF1));  // global table of 4 entries
  gif.push_back(0);           // background index
  gif.push_back(0);           // aspect
  gif.append(reinterpret_cast<const char*>(palette), 12);
  // NETSCAPE2.0 application extension: loop count.
  gif += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
  detail::Put16(&gif, loop_count);
  gif.push_back(0);
  for (const Frame& frame : frames) {
    gif += "\x21\xF9\x04";
    gif.push_back(char((frame.disposal << 2) | (frame.transparent_index >= 0 ? 1 : 0)));
    detail::Put16(&gif, frame.delay_cs);
    gif.push_back(char(frame.transparent_index >= 0 ? frame.transparent_index : 0));
    gif.push_back(0);
    gif.push_back(0x2C);
    detail::Put16(&gif, frame.left);
    detail::Put16(&gif, frame.top);
    detail::Put16(&gif, frame.width);
    detail::Put16(&gif, frame.height);
    gif.push_back(0);  // no local table, not interlaced
    gif += detail::LzwData(frame.indices);
  }
  gif.push_back(0x3B);
  return gif;
}

}  // namespace test_gif
