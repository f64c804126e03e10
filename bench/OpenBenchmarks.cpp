// Opening a file through the plug-in beside plain libwebp decoding it the
// same way: the whole file in memory, the animation decoder in RGBA without
// threads, every frame taken.
//
// The plug-in's host here takes each frame in place, as a host that keeps the
// decoder's canvas for the document would: it notes the pointer and copies
// nothing, so the time and memory are the plug-in's own and libwebp's.

#include <webp/demux.h>

#include "bench/BenchImages.h"
#include "core/WebPOwners.h"
#include "host/SimulatedHost.h"

namespace {

// Runs prepare, read start, the layers, read continue and finish.
void OpenInPlace(const std::string& path) {
  SimulatedHost host(BenchModule());
  std::string error;
  if (!host.file().Open(path, FileAccess::kRead, &error)) std::abort();
  host.ResetRecord();
  FormatRecord& record = host.record();
  const void* canvas = nullptr;
  host.hooks().advance_state = [&] {
    // Every frame arrives in the same memory: the decoder's canvas.
    if (canvas != nullptr && record.data != canvas) std::abort();
    canvas = record.data;
    return noErr;
  };
  if (host.Call(formatSelectorReadPrepare) != noErr ||
      host.Call(formatSelectorReadStart) != noErr) {
    std::abort();
  }
  const int32_t layers = record.layerData;
  for (int32_t index = 0; layers > 1 && index < layers; ++index) {
    record.layerData = index;
    if (host.Call(formatSelectorReadLayerStart) != noErr ||
        host.Call(formatSelectorReadLayerContinue) != noErr ||
        host.Call(formatSelectorReadLayerFinish) != noErr) {
      std::abort();
    }
  }
  if (host.Call(formatSelectorReadContinue) != noErr ||
      host.Call(formatSelectorReadFinish) != noErr || canvas == nullptr) {
    std::abort();
  }
  host.file().Close();
}

void DecodeWithLibwebp(const std::string& path) {
  const Bytes file = ReadEntireFile(path);
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) std::abort();
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{file.data(), file.size()};
  const AnimDecoderPtr decoder(WebPAnimDecoderNew(&data, &options));
  if (decoder == nullptr) std::abort();
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    uint8_t* pixels;
    int timestamp;
    if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp)) std::abort();
    benchmark::DoNotOptimize(pixels);
  }
}

void BenchmarkOpen(benchmark::State& state, const std::string& name, const Bytes& file, int width,
                   int height) {
  const std::string path = ScratchPath(name);
  WriteEntireFile(path, file);
  CompareWithLibwebp(
      state, [&] { OpenInPlace(path); }, [&] { DecodeWithLibwebp(path); });
  ReportMinimum(state, int64_t(file.size()), width, height);
}

// The library runs each benchmark function more than once; its inputs are
// made on the first run.
void OpenPhotograph(benchmark::State& state) {
  static const Picture picture = DecodeStill(PhotoFile());
  BenchmarkOpen(state, "photograph.webp", PhotoFile(), picture.width, picture.height);
}

void OpenLosslessAlpha(benchmark::State& state) {
  static const Picture picture = AlphaPicture();
  static const Bytes file = EncodeLossless(picture);
  BenchmarkOpen(state, "alpha.webp", file, picture.width, picture.height);
}

void OpenAnimation(benchmark::State& state) {
  static const std::vector<Picture> frames = AnimationFrames();
  static const Bytes file = EncodeAnimation(frames);
  BenchmarkOpen(state, "animation.webp", file, frames[0].width, frames[0].height);
}

}  // namespace

BENCHMARK(OpenPhotograph)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenLosslessAlpha)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenAnimation)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
