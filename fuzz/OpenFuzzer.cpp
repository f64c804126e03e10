// Any bytes as a file through the whole open sequence of the simulated host:
// filter file, prepare, read start, the layers, read continue and finish,
// with the module the host loads. A run must end with a result an open may
// give for a bad file, leak nothing, and break no rule of the host's; a file
// that opens must give exactly the pictures libwebp decodes from it.

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/WebPOwners.h"
#include "fuzz/FuzzHost.h"
#include "host/FilterFileSequence.h"
#include "host/OpenSequence.h"

namespace {

// A file may claim a canvas of up to 16383 x 16383 pixels, which the decoder
// and the host's document each hold in full; past this many pixels a run
// costs more time than it finds.
constexpr uint64_t kLargestCanvasPixels = uint64_t(1) << 22;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "open: %s\n", what);
  std::abort();
}

std::u16string FrameName(int index, int duration) {
  const std::string text =
      "Frame " + std::to_string(index + 1) + " (" + std::to_string(duration) + " ms)";
  return std::u16string(text.begin(), text.end());
}

// A successful open must show what libwebp's own animation decoder gives for
// the bytes the plug-in read: every frame's full canvas, in file order, each
// layer named with its frame's number and duration. When read continue came
// first it took the first frame, and the layers start again from it.
void RequireLibwebpPictures(const uint8_t* data, size_t size, bool read_continue_first,
                            const OpenDocument& document) {
  uint32_t riff_size = 0;
  for (int i = 0; i < 4; ++i) riff_size |= uint32_t(data[4 + i]) << (8 * i);
  const WebPData file{data, size_t(riff_size) + 8};
  Require(file.size <= size, "opened a file shorter than its RIFF header says");
  WebPAnimDecoderOptions options;
  Require(WebPAnimDecoderOptionsInit(&options), "libwebp version");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const AnimDecoderPtr decoder(WebPAnimDecoderNew(&file, &options));
  WebPAnimInfo info;
  Require(decoder != nullptr && WebPAnimDecoderGetInfo(decoder.get(), &info),
          "opened a file libwebp's decoder refuses");
  Require(document.width == int32_t(info.canvas_width) &&
              document.height == int32_t(info.canvas_height),
          "document size differs from the canvas");
  Require(document.layer_count == int32_t(info.frame_count), "layer count differs");
  const size_t canvas = size_t(info.canvas_width) * info.canvas_height * 4;
  int previous = 0;
  for (uint32_t frame = 0; frame < info.frame_count; ++frame) {
    uint8_t* pixels;
    int timestamp;
    Require(WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp),
            "a frame libwebp cannot decode was opened");
    const std::vector<uint8_t> expected(pixels, pixels + canvas);
    const int duration = timestamp - previous;
    previous = timestamp;
    if (frame == 0 && (document.layers.empty() || read_continue_first)) {
      Require(document.CompositeRgba() == expected, "pixels differ from libwebp's");
      if (document.layers.empty()) return;
    }
    Require(document.LayerRgba(frame) == expected, "a layer's pixels differ from libwebp's");
    Require(document.layers[frame].name == FrameName(int(frame), duration),
            "a layer's name differs from its number and its frame's duration");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data, size, &features) == VP8_STATUS_OK &&
      uint64_t(features.width) * uint64_t(features.height) > kLargestCanvasPixels) {
    return 0;
  }
  const std::string& path = WriteScratchFile(data, size);
  InputHost input_host;
  SimulatedHost& host = input_host.host();
  std::string error;
  if (!host.file().Open(path, FileAccess::kRead, &error)) std::abort();
  RunFilterFile(host);
  host.file().Close();

  OpenOptions options;
  // Both orders are the host's to choose; the last byte picks one.
  options.read_continue_first = size > 0 && (data[size - 1] & 1) != 0;
  options.finish_after_failure = true;
  OpenDocument document;
  if (!OpenWebPFile(host, path, options, &document, &error)) std::abort();
  RequireCleanRun(host, document.result, {noErr, readErr, eofErr, formatCannotRead}, "open");
  if (document.result == noErr) {
    RequireLibwebpPictures(data, size, options.read_continue_first, document);
  }
  return 0;
}
