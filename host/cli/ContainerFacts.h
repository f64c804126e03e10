// What the command-line host reads from a WebP file itself, without the
// plug-in and without decoding a frame: whether it has alpha, whether its
// frames are lossy or lossless, an animation's durations and loop count,
// and, for a file the plug-in could not read, what is wrong with
// its container.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ContainerFacts {
  bool has_alpha = false;
  bool lossy = false;          // some frame is a VP8 bitstream
  bool lossless = false;       // some frame is a VP8L bitstream
  std::vector<int> durations;  // one per frame of an animation, in ms
  int loop_count = 0;          // of an animation: 0 plays forever
};

// False when libwebp's demuxer does not take the file.
bool ReadContainerFacts(const std::string& bytes, ContainerFacts* facts);

// Why a file that the plug-in failed to read is no whole WebP file: "not a
// RIFF/WEBP file", "truncated: ...", "wrong RIFF size: ..."; when its
// container is whole, the bitstream inside is what libwebp refused ("corrupt
// bitstream: ...").
std::string DescribeDamage(const std::string& bytes);
