#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/EncodeMonitor.h"
#include "core/EncoderFailure.h"
#include "core/FrameEncoder.h"
#include "tests/support/WebPContainer.h"
#include "tests/unit/SaveTestHost.h"

namespace {

// A gradient with varying alpha, in the gathered byte order blue, green, red, alpha.
void FillPattern(PixelBuffer* buffer, int32_t width, int32_t height, int seed = 0) {
  // The assertion returns from this helper alone, which is why it has to be a void function.
  ASSERT_TRUE(AllocatePixelBuffer(buffer, width, height, 4, 8));
  uint8_t* p = static_cast<uint8_t*>(buffer->data);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, p += 4) {
      // The seed moves only the blue channel, enough to make two pictures of the same size differ
      // in each pixel.
      p[0] = static_cast<uint8_t>(x * 7 + seed);
      p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>((x + y) * 3);
      // The left half is opaque and the right half starts at 128 and grows by one per row, so in
      // the small pictures used here no pixel is fully transparent: 23 rows end at 150.
      p[3] = static_cast<uint8_t>(x < width / 2 ? 255 : 128 + y);
    }
  }
}

TEST(ApplyWriteConfig, MapsQualityAndCompressionByTheTables) {
  struct Case {
    int q;
    int k;
    int lossless;
    float quality;
    int near_lossless;  // libwebp's 100 (off) where the tables leave it
    int sharp_yuv;      // libwebp's 0 where the tables leave it
    int alpha_quality;
    int method;
  };
  const Case cases[] = {
      {0, 0, 0, 0.0f, 100, 0, 50, 1},       {0, 2, 0, 0.0f, 100, 1, 50, 6},
      {50, 1, 0, 51.54639f, 100, 0, 75, 4}, {75, 0, 0, 77.31959f, 100, 0, 87, 1},
      {75, 1, 0, 77.31959f, 100, 0, 87, 4}, {75, 2, 0, 77.31959f, 100, 1, 87, 6},
      {97, 1, 0, 100.0f, 100, 0, 98, 4},    {97, 2, 0, 100.0f, 100, 1, 98, 6},
      {98, 0, 1, 0.0f, 60, 0, 99, 1},       {98, 1, 1, 75.0f, 60, 0, 99, 4},
      {99, 2, 1, 100.0f, 80, 0, 99, 6},     {100, 0, 1, 0.0f, 100, 0, 100, 1},
      {100, 1, 1, 75.0f, 100, 0, 100, 4},   {100, 2, 1, 100.0f, 100, 0, 100, 6},
  };
  WebPConfig defaults;
  ASSERT_TRUE(WebPConfigInit(&defaults));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "q " << c.q << " k " << c.k);
    WebPConfig config;
    ASSERT_TRUE(WebPConfigInit(&config));
    WriteConfig settings;
    settings.quality = c.q;
    settings.compression = c.k;
    ApplyWriteConfig(&config, settings);
    EXPECT_EQ(config.lossless, c.lossless);
    EXPECT_FLOAT_EQ(config.quality, c.quality);
    EXPECT_EQ(config.near_lossless, c.near_lossless);
    EXPECT_EQ(config.use_sharp_yuv, c.sharp_yuv);
    EXPECT_EQ(config.alpha_quality, c.alpha_quality);
    EXPECT_EQ(config.method, c.method);
    EXPECT_EQ(config.filter_strength, defaults.filter_strength);  // the rest untouched
    EXPECT_TRUE(WebPValidateConfig(&config));
  }
  for (int q : {-1, 101}) {
    WebPConfig config;
    ASSERT_TRUE(WebPConfigInit(&config));
    WriteConfig settings;
    settings.quality = q;
    ApplyWriteConfig(&config, settings);
    EXPECT_EQ(std::memcmp(&config, &defaults, sizeof config), 0) << q;
  }
}

// Copies the decoded pixels into a vector so that libwebp's block can go back through WebPFree at
// once. A file that does not decode gives an empty vector.
std::vector<uint8_t> DecodeBGRA(const WebPData& file, int* width, int* height) {
  uint8_t* decoded = WebPDecodeBGRA(file.bytes, file.size, width, height);
  std::vector<uint8_t> pixels;
  if (decoded != nullptr) pixels.assign(decoded, decoded + size_t(*width) * *height * 4);
  WebPFree(decoded);
  return pixels;
}

// Peak signal-to-noise ratio in decibels over all bytes, alpha included. A mean squared error of
// 65.025 gives 10 * log10(65025 / 65.025) = 30. Equal inputs return 99, since their error of zero
// would otherwise be a divisor.
double Psnr(const uint8_t* a, const uint8_t* b, size_t count) {
  double error = 0;
  for (size_t i = 0; i < count; ++i) error += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  if (error == 0) return 99.0;
  return 10 * std::log10(255.0 * 255.0 * count / error);
}

TEST(EncodeStill, QualityHundredIsLosslessAndLowerQualitiesAreClose) {
  SaveTestHost host;
  PixelBuffer image{};
  FillPattern(&image, 37, 23);
  const uint8_t* source = static_cast<const uint8_t*>(image.data);
  struct Case {
    int quality;
    double min_psnr;  // 99: exact
  };
  for (const Case& c : {Case{100, 99.0}, Case{99, 40.0}, Case{75, 30.0}, Case{0, 15.0}}) {
    SCOPED_TRACE(c.quality);
    WriteConfig settings;
    settings.quality = c.quality;
    WebPData file{nullptr, 0};
    ASSERT_TRUE(EncodeStill(image, settings, &file));
    ASSERT_NE(file.bytes, nullptr);
    int width = 0, height = 0;
    const std::vector<uint8_t> decoded = DecodeBGRA(file, &width, &height);
    ASSERT_EQ(width, 37);
    ASSERT_EQ(height, 23);
    if (c.min_psnr >= 99.0) {
      EXPECT_EQ(std::memcmp(decoded.data(), source, decoded.size()), 0);
    } else {
      EXPECT_GE(Psnr(decoded.data(), source, decoded.size()), c.min_psnr);
    }
    WebPBitstreamFeatures features;
    ASSERT_EQ(WebPGetFeatures(file.bytes, file.size, &features), VP8_STATUS_OK);
    EXPECT_EQ(features.format, c.quality >= 98 ? 2 : 1);  // 2 lossless, 1 lossy
    ReleaseWebPData(&file);
  }
}

TEST(EncodeStill, ReplacesThePreviousFileAndRefusesUnsuitableBuffers) {
  SaveTestHost host;
  PixelBuffer image{};
  FillPattern(&image, 8, 8);
  WriteConfig settings;
  WebPData file{nullptr, 0};
  ASSERT_TRUE(EncodeStill(image, settings, &file));
  ASSERT_TRUE(EncodeStill(image, settings, &file));  // the first file is released (ASan/LSan)
  EXPECT_NE(file.bytes, nullptr);

  PixelBuffer three{};
  ASSERT_TRUE(AllocatePixelBuffer(&three, 8, 8, 3, 8));
  PixelBuffer deep{};
  ASSERT_TRUE(AllocatePixelBuffer(&deep, 8, 8, 4, 16));
  PixelBuffer wide{};
  FillPattern(&wide, 16384, 1);
  const WebPData kept = file;
  for (const PixelBuffer* bad : {&three, &deep, &wide}) {
    WebPEncodingError failure = VP8_ENC_ERROR_LAST;
    EXPECT_FALSE(
        EncodeStill(*bad, settings, &file, nullptr, PixelsAfterEncode::kEncodedAgain, &failure));
    EXPECT_EQ(file.bytes, kept.bytes);  // a failure leaves the output as it was
    // Only the picture past the format's size is the encoder's refusal.
    EXPECT_EQ(failure, bad == &wide ? VP8_ENC_ERROR_BAD_DIMENSION : VP8_ENC_OK);
  }
  EXPECT_FALSE(EncodeStill(PixelBuffer{}, settings, &file));
  ReleaseWebPData(&file);
  FreePixelBuffer(&image);
  FreePixelBuffer(&three);
  FreePixelBuffer(&deep);
  FreePixelBuffer(&wide);
  EXPECT_EQ(host.live_buffers(), 0u);
}

// Every encode leaves its input as it was, so a file does not depend on the
// settings encoded before it (the dialog encodes one buffer again and again).
// Fully transparent pixels carry colour: the lossless encoder would clear it.
TEST(EncodeStill, ALosslessEncodeLeavesTheBufferForTheNextEncode) {
  SaveTestHost host;
  for (int compression : {0, 1, 2}) {
    for (bool alpha : {true, false}) {
      SCOPED_TRACE(testing::Message() << "compression " << compression << " alpha " << alpha);
      PixelBuffer image{};
      FillPattern(&image, 40, 24);
      uint8_t* p = static_cast<uint8_t*>(image.data);
      for (int32_t i = 0; i < 40 * 24; ++i) p[4 * i + 3] = !alpha ? 255 : i % 3 == 0 ? 0 : 200;
      const std::vector<uint8_t> before(p, p + 40 * 24 * 4);
      WriteConfig lossy;
      lossy.quality = 75;
      lossy.compression = compression;
      WriteConfig lossless = lossy;
      lossless.quality = 100;

      WebPData alone{nullptr, 0};
      ASSERT_TRUE(EncodeStill(image, lossy, &alone));
      WebPData file{nullptr, 0};
      ASSERT_TRUE(EncodeStill(image, lossless, &file));
      EXPECT_EQ(std::vector<uint8_t>(p, p + before.size()), before);
      ASSERT_TRUE(EncodeStill(image, lossy, &file));
      EXPECT_EQ(std::vector<uint8_t>(file.bytes, file.bytes + file.size),
                std::vector<uint8_t>(alone.bytes, alone.bytes + alone.size));
      ReleaseWebPData(&alone);
      ReleaseWebPData(&file);
    }
  }
  EXPECT_EQ(host.live_buffers(), 0u);
}

// Pixels freed after their one encode (write start) are encoded where they
// are: the file is the same, but no copy of the canvas was made, so the
// lossless encoder cleared the colour of the fully transparent pixels in the
// buffer itself.
TEST(EncodeStill, PixelsFreedAfterTheEncodeAreEncodedWithoutACopy) {
  SaveTestHost host;
  PixelBuffer image{};
  // With seed 9 blue is never 0 in these 40 columns, as 7 * x + 9 does not reach 256 exactly, so
  // all 320 pixels made transparent below start with colour.
  FillPattern(&image, 40, 24, 9);
  uint8_t* p = static_cast<uint8_t*>(image.data);
  for (int32_t i = 0; i < 40 * 24; i += 3) p[4 * i + 3] = 0;
  // Counts fully transparent pixels with at least one colour byte set. It reads the live buffer on
  // each call, so it sees what an encode changed in place.
  auto coloured_transparent_pixels = [&] {
    int count = 0;
    for (int32_t i = 0; i < 40 * 24; ++i) {
      count += p[4 * i + 3] == 0 && (p[4 * i] | p[4 * i + 1] | p[4 * i + 2]) != 0;
    }
    return count;
  };
  // Without coloured pixels to begin with, the later count of zero would prove nothing.
  ASSERT_GT(coloured_transparent_pixels(), 0);
  WriteConfig lossless;
  lossless.quality = 100;

  WebPData kept{nullptr, 0};
  // This encode has to come first: the kFreed one below changes the buffer, and the colour would
  // already be gone.
  ASSERT_TRUE(EncodeStill(image, lossless, &kept, nullptr, PixelsAfterEncode::kEncodedAgain));
  EXPECT_GT(coloured_transparent_pixels(), 0);
  WebPData freed{nullptr, 0};
  // kFreed tells the encoder what the caller will do next; it does not free the pixels. They are
  // still read on the next line and released at the end of the test.
  ASSERT_TRUE(EncodeStill(image, lossless, &freed, nullptr, PixelsAfterEncode::kFreed));
  EXPECT_EQ(coloured_transparent_pixels(), 0);
  EXPECT_EQ(std::vector<uint8_t>(freed.bytes, freed.bytes + freed.size),
            std::vector<uint8_t>(kept.bytes, kept.bytes + kept.size));
  ReleaseWebPData(&kept);
  ReleaseWebPData(&freed);
  FreePixelBuffer(&image);
  EXPECT_EQ(host.live_buffers(), 0u);
}

// The loop count starts at 99, which matches neither expected value (0 for endless, 1 for once),
// so a failed decode cannot pass for a correct one.
struct DecodedAnimation {
  int frames = 0;
  uint32_t loop_count = 99;
  std::vector<int> timestamps;
  std::vector<std::vector<uint8_t>> canvases;
};

// Plays the file from start to end and keeps each composed canvas. If the decoder cannot be
// created, the result stays at its defaults; if a frame fails, the lists stay short and the
// caller's size checks notice.
DecodedAnimation DecodeAnimation(const WebPData& file) {
  DecodedAnimation result;
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  // The same byte order as FillPattern, so canvases can be compared with the source directly.
  options.color_mode = MODE_BGRA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&file, &options);
  if (decoder == nullptr) return result;
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  result.frames = static_cast<int>(info.frame_count);
  result.loop_count = info.loop_count;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder, &canvas, &timestamp)) break;
    result.timestamps.push_back(timestamp);
    // The canvas belongs to the decoder and is valid only until the next frame is asked for, hence
    // the copy.
    result.canvases.emplace_back(canvas,
                                 canvas + size_t(info.canvas_width) * info.canvas_height * 4);
  }
  WebPAnimDecoderDelete(decoder);
  return result;
}

TEST(EncodeAnimation, FramesKeepTheirDurationsPixelsAndTheLoopSetting) {
  SaveTestHost host;
  FrameList frames;
  ResizeFrameList(&frames, 3);
  const int durations[] = {100, 200, 300};
  for (int i = 0; i < 3; ++i) {
    FillPattern(&frames[i].pixels, 16, 12, i * 40);
    frames[i].duration_ms = durations[i];
  }
  for (bool loop : {true, false}) {
    WriteConfig settings;
    settings.quality = 100;
    settings.loop_forever = loop;
    WebPData file{nullptr, 0};
    ASSERT_TRUE(EncodeAnimation(&frames, settings, &file));
    const DecodedAnimation decoded = DecodeAnimation(file);
    EXPECT_EQ(decoded.frames, 3);
    EXPECT_EQ(decoded.loop_count, loop ? 0u : 1u);
    // The decoder reports each frame's end time: 100, 300, 600.
    EXPECT_EQ(decoded.timestamps, (std::vector<int>{100, 300, 600}));
    ASSERT_EQ(decoded.canvases.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::memcmp(decoded.canvases[i].data(), frames[i].pixels.data, 16 * 12 * 4), 0)
          << "frame " << i;
    }
    ReleaseWebPData(&file);
  }
}

TEST(EncodeAnimation, FailsOnBadFramesAndBeforeTheTimestampOverflows) {
  SaveTestHost host;
  WriteConfig settings;
  WebPData file{nullptr, 0};
  FrameList frames;
  // An empty list and a null list are refused alike, before there is any frame to look at.
  EXPECT_FALSE(EncodeAnimation(&frames, settings, &file));
  EXPECT_FALSE(EncodeAnimation(nullptr, settings, &file));

  ResizeFrameList(&frames, 2);
  FillPattern(&frames[0].pixels, 4, 4);
  frames[0].duration_ms = 50;
  EXPECT_FALSE(EncodeAnimation(&frames, settings, &file));  // frame 1 is empty
  FillPattern(&frames[1].pixels, 5, 4);
  EXPECT_FALSE(EncodeAnimation(&frames, settings, &file));  // frame 1 has another size
  // Filling a frame that already holds pixels replaces its buffer; the count at the end of the
  // test shows that the old one went back.
  FillPattern(&frames[1].pixels, 4, 4);
  frames[0].duration_ms = 16777216;  // past the container's 24-bit duration
  EXPECT_FALSE(EncodeAnimation(&frames, settings, &file));
  EXPECT_EQ(file.bytes, nullptr);

  // 200 frames of 16000000 ms each pass INT32_MAX in total: the encoder must
  // stop rather than hand it a wrapped, decreasing timestamp.
  ResizeFrameList(&frames, 200);
  // Each duration fits the 24-bit field, so only the running total can fail: 134 frames reach
  // 2144000000, and the 135th would bring it to 2160000000, past 2147483647.
  for (FrameBuffer& frame : frames) {
    FillPattern(&frame.pixels, 4, 4);
    frame.duration_ms = 16000000;
  }
  EXPECT_FALSE(EncodeAnimation(&frames, settings, &file));
  EXPECT_EQ(file.bytes, nullptr);

  ResizeFrameList(&frames, 2);
  frames[0].duration_ms = 0;  // shown for no time: the next frame starts at the same instant
  frames[1].duration_ms = 70;
  ASSERT_TRUE(EncodeAnimation(&frames, settings, &file));
  EXPECT_NE(file.bytes, nullptr);
  ReleaseWebPData(&file);
  ClearFrameList(&frames);
  EXPECT_EQ(host.live_buffers(), 0u);
}

// A frame that libwebp's first try cannot fit into the 512 KiB of the
// format's first partition (the most detail at the highest lossy quality
// with Fastest; the save scenarios save such a still) starts the animation
// again with libwebp's remedy, and the file holds the frame.
TEST(EncodeAnimation, AFrameThatOverflowsTheFirstPartitionIsEncodedAgain) {
  SaveTestHost host;
  constexpr int32_t kSide = 4096;
  FrameList frames;
  ResizeFrameList(&frames, 1);
  ASSERT_TRUE(AllocatePixelBuffer(&frames[0].pixels, kSide, kSide, 4, 8));
  const test_webp::Bytes noise = test_webp::SaturatedNoise(kSide, kSide, false);
  std::memcpy(frames[0].pixels.data, noise.data(), noise.size());
  frames[0].duration_ms = 100;
  WriteConfig settings;
  settings.quality = 97;
  settings.compression = 0;
  settings.animation = true;
  WebPData file{nullptr, 0};
  WebPEncodingError failure = VP8_ENC_ERROR_LAST;
  ASSERT_TRUE(EncodeAnimation(&frames, settings, &file, nullptr, &failure));
  EXPECT_EQ(failure, VP8_ENC_OK);
  const DecodedAnimation decoded = DecodeAnimation(file);
  EXPECT_EQ(decoded.frames, 1);
  ASSERT_EQ(decoded.canvases.size(), 1u);
  EXPECT_EQ(decoded.canvases[0].size(), noise.size());
  ReleaseWebPData(&file);
  ClearFrameList(&frames);
  EXPECT_EQ(host.live_buffers(), 0u);
}

// What reaches the host when the encoder refuses: its reason in words and
// errReportString; a stop that was asked for, or a failure that was not the
// encoder's, leaves the result to the caller, and a result already set stays.
TEST(EncoderRefusal, IsReportedInWordsUnlessItWasAStop) {
  struct Case {
    WebPEncodingError reason;
    int16_t before;
    int16_t after;
    const char* words;  // the start of the message, or "" for none
  };
  const Case cases[] = {
      {VP8_ENC_ERROR_PARTITION0_OVERFLOW, noErr, errReportString,
       "The image has too much detail for WebP at this quality"},
      {VP8_ENC_ERROR_BAD_DIMENSION, noErr, errReportString,
       "WebP images can be at most 16383 x 16383 pixels"},
      {VP8_ENC_ERROR_OUT_OF_MEMORY, noErr, errReportString, "The WebP encoder ran out of memory"},
      {VP8_ENC_ERROR_USER_ABORT, noErr, noErr, ""},
      {VP8_ENC_OK, noErr, noErr, ""},
      {VP8_ENC_ERROR_PARTITION0_OVERFLOW, userCanceledErr, userCanceledErr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Str255 text = {};
    FormatRecord record{};
    record.errorString = &text;
    int16_t result = c.before;
    ReportEncoderRefusal(&record, c.reason, &result);
    EXPECT_EQ(result, c.after);
    const std::string shown(reinterpret_cast<const char*>(text + 1), text[0]);
    if (c.words[0] == 0) {
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_EQ(shown.substr(0, std::strlen(c.words)), c.words);
    }
  }
}

// Says no from the first question of the kind it is told to refuse; counts
// every question.
class RefusingMonitor : public EncodeMonitor {
 public:
  enum Refuse { kNothing, kSteps, kInsideFrames };
  explicit RefusingMonitor(Refuse refuse) : refuse_(refuse) {}
  bool Advance(int64_t, int64_t) override {
    // The question is counted before it is answered, so a refused one counts as well; the expected
    // step counts below depend on that.
    ++steps;
    return refuse_ != kSteps;
  }
  bool MayGoOn() override {
    ++inside_frames;
    return refuse_ != kInsideFrames;
  }
  int steps = 0;
  int inside_frames = 0;

 private:
  Refuse refuse_;
};

// The dialog's preview encodes with a monitor and write start keeps what it
// made, so a monitor that lets the encode run must not change the file; one
// that says no must stop the encode, between animation frames and inside a
// frame's encode alike, and leave the previous file in place.
TEST(EncodeMonitor, StopsTheEncodeWhereItSaysNoAndOtherwiseChangesNothing) {
  SaveTestHost host;
  FrameList frames;
  ResizeFrameList(&frames, 3);
  for (int i = 0; i < 3; ++i) {
    FillPattern(&frames[i].pixels, 16, 12, i * 40);
    frames[i].duration_ms = 40;
  }
  // One call for both kinds of encode, so each case runs the same checks. A still uses the first
  // frame only, and a null monitor means an encode nobody watches.
  const auto encode = [&](bool animation, WriteConfig settings, WebPData* file,
                          EncodeMonitor* monitor) {
    if (!animation) return EncodeStill(frames[0].pixels, settings, file, monitor);
    return EncodeAnimation(&frames, settings, file, monitor);
  };
  const struct {
    bool animation;
    int quality;
    RefusingMonitor::Refuse refuse;
  } cases[] = {
      {false, 75, RefusingMonitor::kNothing},      {false, 100, RefusingMonitor::kNothing},
      {false, 75, RefusingMonitor::kSteps},        {false, 100, RefusingMonitor::kSteps},
      {true, 75, RefusingMonitor::kNothing},       {true, 100, RefusingMonitor::kNothing},
      {true, 75, RefusingMonitor::kSteps},         {true, 75, RefusingMonitor::kInsideFrames},
      {true, 100, RefusingMonitor::kInsideFrames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.animation ? "animation" : "still") << " q " << c.quality
                                    << " refusing " << c.refuse);
    WriteConfig settings;
    settings.quality = c.quality;
    WebPData alone{nullptr, 0};
    ASSERT_TRUE(encode(c.animation, settings, &alone, nullptr));
    WebPData file{nullptr, 0};
    // The output is filled before the monitored run, so that a refusal has a previous file to
    // preserve.
    ASSERT_TRUE(encode(c.animation, settings, &file, nullptr));
    const uint8_t* previous = file.bytes;

    RefusingMonitor monitor(c.refuse);
    const bool encoded = encode(c.animation, settings, &file, &monitor);
    if (c.refuse == RefusingMonitor::kNothing) {
      EXPECT_TRUE(encoded);
      // The sizes are compared first, which keeps memcmp from reading past the end of a shorter
      // file.
      EXPECT_TRUE(file.size == alone.size && std::memcmp(file.bytes, alone.bytes, file.size) == 0);
      if (c.animation) {
        // Every frame and the assembly are steps; libwebp carries the hook
        // over to the encodes it makes of each frame.
        EXPECT_EQ(monitor.steps, 4);
        EXPECT_GT(monitor.inside_frames, 0);
      } else {
        EXPECT_GT(monitor.steps, 1) << "the encoder's percentage";
      }
    } else {
      EXPECT_FALSE(encoded);
      // The same address shows that the old block was neither released nor swapped for a new one.
      EXPECT_EQ(file.bytes, previous) << "the previous file stays";
      // An animation stops after its first frame, or inside it.
      if (c.animation) {
        // Refusing a step ends the run at the first Advance, which is counted: 1. Refusing inside
        // a frame ends it before that frame is complete, so Advance is never reached: 0.
        EXPECT_EQ(monitor.steps, c.refuse == RefusingMonitor::kSteps ? 1 : 0);
      }
    }
    ReleaseWebPData(&file);
    ReleaseWebPData(&alone);
  }
  ClearFrameList(&frames);
  EXPECT_EQ(host.live_buffers(), 0u);
}

}  // namespace
