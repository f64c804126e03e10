// WebP files made in tests with libwebp itself (stills, animations built
// frame by frame with the mux, metadata chunks), and what libwebp's own
// decoders give for them: the reference an open is compared with.
#pragma once

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/WebPOwners.h"
#include "tests/support/WebPContainer.h"

namespace test_webp {

inline Bytes EncodeStill(int width, int height, const Bytes& rgba, bool lossless,
                         float quality = 80) {
  uint8_t* output = nullptr;
  const size_t size = lossless
                          ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output)
                          : WebPEncodeRGBA(rgba.data(), width, height, width * 4, quality, &output);
  if (size == 0) throw std::runtime_error("encoding failed");
  Bytes file(output, output + size);
  WebPFree(output);
  return file;
}

// An opaque copy of a picture: alpha 255 everywhere.
inline Bytes Opaque(Bytes rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

inline Bytes Assemble(WebPMux* mux) {
  WebPData assembled{nullptr, 0};
  if (WebPMuxAssemble(mux, &assembled) != WEBP_MUX_OK) throw std::runtime_error("mux assembly");
  Bytes file(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return file;
}

struct AnimationFrame {
  int x = 0, y = 0;  // even offsets
  int width = 0, height = 0;
  Bytes rgba;
  int duration = 100;
  bool lossless = true;
  bool blend = true;
  bool dispose_to_background = false;
};

// An animation whose frames are placed exactly as given.
inline Bytes MakeAnimation(int canvas_width, int canvas_height,
                           const std::vector<AnimationFrame>& frames, int loop_count = 0) {
  MuxPtr mux(WebPMuxNew());
  for (const AnimationFrame& frame : frames) {
    const Bytes still = EncodeStill(frame.width, frame.height, frame.rgba, frame.lossless);
    WebPMuxFrameInfo info{};
    info.bitstream = WebPData{still.data(), still.size()};
    info.x_offset = frame.x;
    info.y_offset = frame.y;
    info.duration = frame.duration;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method =
        frame.dispose_to_background ? WEBP_MUX_DISPOSE_BACKGROUND : WEBP_MUX_DISPOSE_NONE;
    info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
    if (WebPMuxPushFrame(mux.get(), &info, 1) != WEBP_MUX_OK) {
      throw std::runtime_error("mux frame");
    }
  }
  const WebPMuxAnimParams params{0x00000000u, loop_count};
  if (WebPMuxSetAnimationParams(mux.get(), &params) != WEBP_MUX_OK ||
      WebPMuxSetCanvasSize(mux.get(), canvas_width, canvas_height) != WEBP_MUX_OK) {
    throw std::runtime_error("mux canvas");
  }
  return Assemble(mux.get());
}

// The file with these chunks set ("EXIF", "XMP ", "ICCP"; empty ones skipped).
inline Bytes WithMetadata(const Bytes& file, const std::string& exif, const std::string& xmp,
                          const std::string& icc) {
  const WebPData input{file.data(), file.size()};
  MuxPtr mux(WebPMuxCreate(&input, 1));
  if (mux == nullptr) throw std::runtime_error("mux of the file");
  const std::pair<const char*, const std::string*> chunks[] = {
      {"EXIF", &exif}, {"XMP ", &xmp}, {"ICCP", &icc}};
  for (const auto& [fourcc, payload] : chunks) {
    if (payload->empty()) continue;
    const WebPData data{reinterpret_cast<const uint8_t*>(payload->data()), payload->size()};
    if (WebPMuxSetChunk(mux.get(), fourcc, &data, 1) != WEBP_MUX_OK) {
      throw std::runtime_error("mux chunk");
    }
  }
  return Assemble(mux.get());
}

struct DecodedFrame {
  Bytes rgba;  // the full canvas at this frame
  int timestamp = 0;
};

struct DecodedFile {
  int width = 0;
  int height = 0;
  std::vector<DecodedFrame> frames;
};

// What libwebp's animation decoder gives, frame by frame.
inline DecodedFile DecodeFrames(const Bytes& file) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw std::runtime_error("libwebp version");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{file.data(), file.size()};
  const AnimDecoderPtr decoder(WebPAnimDecoderNew(&data, &options));
  WebPAnimInfo info;
  if (decoder == nullptr || !WebPAnimDecoderGetInfo(decoder.get(), &info)) {
    throw std::runtime_error("reference decoder refused the file");
  }
  DecodedFile decoded{int(info.canvas_width), int(info.canvas_height), {}};
  const size_t canvas = size_t(info.canvas_width) * info.canvas_height * 4;
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp)) break;
    decoded.frames.push_back(DecodedFrame{Bytes(pixels, pixels + canvas), timestamp});
  }
  return decoded;
}

// Three opaque 8 x 8 lossless frames of 50 ms whose second frame's data after
// its 5-byte header is garbage: the container parses, that frame does not
// decode.
inline Bytes ThreeFramesWithTheSecondCorrupt() {
  std::vector<AnimationFrame> frames(3);
  for (int i = 0; i < 3; ++i) {
    Bytes rgba;
    for (int p = 0; p < 64; ++p) rgba.insert(rgba.end(), {uint8_t(80 * i), 5, 5, 255});
    frames[i] = {0, 0, 8, 8, rgba, 50};
  }
  Bytes file = MakeAnimation(8, 8, frames);
  int seen = 0;
  for (size_t at = 12; at + 8 < file.size(); ++at) {
    if (std::memcmp(&file[at], "VP8L", 4) == 0 && ++seen == 2) {
      const uint32_t size = GetLE32(&file[at + 4]);
      for (size_t i = at + 8 + 5; i < at + 8 + size; ++i) file[i] = 0xFF;
      return file;
    }
  }
  throw std::runtime_error("no second frame");
}

}  // namespace test_webp
