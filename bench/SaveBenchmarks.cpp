// Saving through the plug-in (a replayed save at the given settings: options,
// estimate, write) beside plain libwebp encoding the same pixels with the
// same encoder settings and writing the file.
//
// Both encode from 8-bit pixels whose bytes read as the encoder's ARGB words,
// which is what the plug-in gathers from the host. The host's document, and
// libwebp's copy of the pixels in that form, exist before the work starts.

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

#include "bench/BenchImages.h"
#include "core/FrameEncoder.h"
#include "core/WebPOwners.h"
#include "host/SaveSequence.h"

namespace {

// Blue, green, red, alpha: the ARGB words on a little-endian machine.
Bytes ToArgbWords(const Picture& picture) {
  // A pixel with R 11, G 22, B 33, A 44 (hex) is stored as 33 22 11 44, which a little-endian
  // machine reads as the word 0x44112233. The loop takes four bytes at a time, so the size must be
  // a multiple of 4.
  Bytes bgra(picture.rgba.size());
  for (size_t i = 0; i < bgra.size(); i += 4) {
    bgra[i] = picture.rgba[i + 2];
    bgra[i + 1] = picture.rgba[i + 1];
    bgra[i + 2] = picture.rgba[i];
    bgra[i + 3] = picture.rgba[i + 3];
  }
  return bgra;
}

// Owns the converted pixels. PointPicture only lends them to libwebp, so an input has to outlive
// each encode that uses it.
struct EncoderInput {
  int width;
  int height;
  Bytes argb;
};

// Starts from libwebp's defaults and lays the settings over them with ApplyWriteConfig; both
// encoders below get their configuration here, so stills and animations treat the settings alike.
WebPConfig ConfigFor(const WriteConfig& settings) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) std::abort();
  ApplyWriteConfig(&config, settings);
  return config;
}

bool PointPicture(const EncoderInput& input, WebPPicture* picture) {
  if (!WebPPictureInit(picture)) return false;
  picture->use_argb = 1;
  picture->width = input.width;
  picture->height = input.height;
  // The picture borrows this memory. WebPPictureFree releases only what libwebp allocated itself,
  // so callers can free the picture and use the same input again in the next iteration.
  picture->argb = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(input.argb.data()));
  // This stride counts pixels, not bytes, unlike the width * 4 that the RGBA import functions
  // take.
  picture->argb_stride = input.width;
  return true;
}

void WriteOutput(const std::string& path, const uint8_t* bytes, size_t size) {
  // The deleter closes the file on leaving the function and is not called for a null pointer, so a
  // failed open goes straight to the abort.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (file == nullptr || std::fwrite(bytes, 1, size, file.get()) != size) std::abort();
}

void EncodeStillWithLibwebp(const EncoderInput& input, const WriteConfig& settings,
                            const std::string& path) {
  const WebPConfig config = ConfigFor(settings);
  WebPPicture picture;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  if (!PointPicture(input, &picture)) std::abort();
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  // The result is kept so that the picture can be freed before it is acted on. The writer holds
  // the encoded bytes and may be cleared only after WriteOutput has used them.
  const bool encoded = WebPEncode(&config, &picture) != 0;
  WebPPictureFree(&picture);
  if (encoded) WriteOutput(path, writer.mem, writer.size);
  WebPMemoryWriterClear(&writer);
  if (!encoded) std::abort();
}

void EncodeAnimationWithLibwebp(const std::vector<EncoderInput>& frames,
                                const WriteConfig& settings, const std::string& path) {
  const WebPConfig config = ConfigFor(settings);
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) std::abort();
  // In WebP a loop count of 0 means endless repetition, and 1 plays the animation once.
  options.anim_params.loop_count = settings.loop_forever ? 0 : 1;
  // The canvas takes its size from the first frame, so the list must not be empty.
  const AnimEncoderPtr encoder(WebPAnimEncoderNew(frames[0].width, frames[0].height, &options));
  if (encoder == nullptr) std::abort();
  int timestamp = 0;
  for (const EncoderInput& frame : frames) {
    WebPPicture picture;
    if (!PointPicture(frame, &picture)) std::abort();
    const bool added = WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config) != 0;
    WebPPictureFree(&picture);
    if (!added) std::abort();
    timestamp += kAnimationFrameMs;
  }
  WebPData assembled{nullptr, 0};
  // Timestamps are start times, so this closing call without a picture is what gives the last
  // frame its duration.
  if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
      !WebPAnimEncoderAssemble(encoder.get(), &assembled)) {
    std::abort();
  }
  // The assembled bytes belong to libwebp's buffer and must be written out before it is cleared.
  WriteOutput(path, assembled.bytes, assembled.size);
  WebPDataClear(&assembled);
}

void SaveThroughPlugin(const Document& document, const WriteConfig& settings,
                       const std::string& path) {
  // Each save gets a new host, so building and tearing it down counts towards the plug-in's time;
  // the module and the document are already there.
  SimulatedHost host(BenchModule());
  // A save counts only if the plug-in returned noErr and no problem was found with the file;
  // anything else aborts the run instead of timing a broken save.
  const SaveOutcome outcome =
      RunSave(host, ReplayedSaveRequest(document, path,
                                        {settings.quality, settings.compression, false, false,
                                         false, settings.loop_forever}));
  if (outcome.result != noErr || !outcome.file_problem.empty()) std::abort();
}

RgbaImage AsImage(const Picture& picture) {
  return RgbaImage{picture.width, picture.height, picture.rgba};
}

void BenchmarkSave(benchmark::State& state, const Document& document, const WriteConfig& settings,
                   const std::function<void()>& libwebp, const std::string& plugin_path,
                   const std::string& libwebp_path) {
  // Both works write to a fixed path and replace their file on every run, the memory runs
  // included. The files compared below therefore exist only after this call.
  CompareWithLibwebp(
      state, [&] { SaveThroughPlugin(document, settings, plugin_path); }, libwebp);
  // The same pixels and settings give the same encoder: the files must agree,
  // or the two did not do the same work.
  const Bytes plugin_file = ReadEntireFile(plugin_path);
  if (plugin_file != ReadEntireFile(libwebp_path)) {
    state.SkipWithError("the plug-in's file differs from libwebp's");
  }
  ReportMinimum(state, int64_t(plugin_file.size()), document.width, document.height);
}

WriteConfig Settings(int quality) {
  // Everything but the quality keeps WriteConfig's defaults.
  WriteConfig settings;
  settings.quality = quality;
  return settings;
}

void SaveStill(benchmark::State& state, const Picture& picture, const WriteConfig& settings,
               const std::string& name) {
  // The document and the converted pixels are built before the timed loop, so neither side pays
  // for preparing its input.
  const Document document =
      MakeDocument({AsImage(picture)}, {u"Background"}, plugInModeRGBColor, 8);
  const EncoderInput input{picture.width, picture.height, ToArgbWords(picture)};
  const std::string plugin_path = ScratchPath(name + "-plugin.webp");
  const std::string libwebp_path = ScratchPath(name + "-libwebp.webp");
  // The lambda refers to locals of this function. That holds because BenchmarkSave finishes all
  // its runs before it returns.
  BenchmarkSave(
      state, document, settings, [&] { EncodeStillWithLibwebp(input, settings, libwebp_path); },
      plugin_path, libwebp_path);
}

void SavePhotograph(benchmark::State& state) {
  static const Picture picture = DecodeStill(PhotoFile());
  SaveStill(state, picture, Settings(75), "photograph");
}

void SaveLosslessAlpha(benchmark::State& state) {
  static const Picture picture = AlphaPicture();
  SaveStill(state, picture, Settings(100), "alpha");
}

void SaveAnimation(benchmark::State& state) {
  // The frames are drawn once and kept, while the layers, names and inputs are rebuilt each time
  // the library calls this function. All three lists are filled in step, so index i is the same
  // frame in each.
  static const std::vector<Picture> frames = AnimationFrames();
  std::vector<RgbaImage> layers;
  std::vector<std::u16string> names;
  std::vector<EncoderInput> inputs;
  for (size_t i = 0; i < frames.size(); ++i) {
    layers.push_back(AsImage(frames[i]));
    // Frame 0 is named "Frame 1 (40 ms)". The figure comes from the constant that also spaces the
    // timestamps on the libwebp side, so the two cannot drift apart.
    names.push_back(AsciiToUtf16("Frame " + std::to_string(i + 1) + " (" +
                                 std::to_string(kAnimationFrameMs) + " ms)"));
    inputs.push_back({frames[i].width, frames[i].height, ToArgbWords(frames[i])});
  }
  const Document document = MakeDocument(layers, names, plugInModeRGBColor, 8);
  const WriteConfig settings = Settings(75);
  const std::string plugin_path = ScratchPath("animation-plugin.webp");
  const std::string libwebp_path = ScratchPath("animation-libwebp.webp");
  BenchmarkSave(
      state, document, settings,
      [&] { EncodeAnimationWithLibwebp(inputs, settings, libwebp_path); }, plugin_path,
      libwebp_path);
}

}  // namespace

// SetIterationTime supplies the time, so UseManualTime is needed; the loop's own clock would
// include libwebp's share. With three iterations the plug-in goes first in the first and third,
// libwebp in the second.
BENCHMARK(SavePhotograph)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SaveLosslessAlpha)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SaveAnimation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
