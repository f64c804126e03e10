#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ErrorString.h"
#include "core/WriteSelectors.h"
#include "plugin/OptionsSelectors.h"
#include "tests/unit/SaveTestHost.h"

namespace {

std::string PascalText(const uint8_t* buffer) {
  return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

TEST(OptionsPrepare, RefusesOtherModesAndOversizedDocumentsWithAMessage) {
  struct Case {
    int16_t mode;
    int32_t width, height;
    int32_t host32;
    int16_t expected;
    const char* message;
  };
  const Case cases[] = {
      {plugInModeRGBColor, 16383, 16383, 1, 0, ""},
      {plugInModeGrayScale, 10, 10, 1, errReportString, "Image > Mode is not RGB Color"},
      {plugInModeCMYKColor, 10, 10, 1, errReportString, "Image > Mode is not RGB Color"},
      {plugInModeLabColor, 10, 10, 1, errReportString, "Image > Mode is not RGB Color"},
      // Deep RGB documents under the host's deep mode numbers are RGB too.
      {plugInModeRGB48, 10, 10, 1, 0, ""},
      {plugInModeRGB96, 10, 10, 1, 0, ""},
      {plugInModeRGBColor, 16384, 10, 1, errReportString,
       "WebP images can be at most 16383 x 16383 pixels"},
      {plugInModeRGBColor, 10, 16384, 0, errReportString,
       "WebP images can be at most 16383 x 16383 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.width << "x" << c.height);
    Str255 error_string = {};
    FormatRecord record{};
    record.maxData = 99;
    record.imageMode = c.mode;
    record.errorString = &error_string;
    record.HostSupports32BitCoordinates = c.host32;
    // Only the fields of the host's kind carry the size.
    if (c.host32) {
      record.imageSize32 = VPoint{c.height, c.width};
    } else {
      record.imageSize = Point{static_cast<int16_t>(c.height), static_cast<int16_t>(c.width)};
    }
    int16_t result = 0;
    HandleOptionsPrepare(&record, nullptr, &result);
    EXPECT_EQ(record.maxData, 0);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(PascalText(error_string), c.message);
  }
}

TEST(OptionsPrepare, ErrorStringsOf255CharactersAreNotStored) {
  Str255 error_string = {7, 'k', 'e', 'p', 't'};
  FormatRecord record{};
  record.errorString = &error_string;
  ReportErrorString(&record, std::string(255, 'x').c_str());
  EXPECT_EQ(error_string[0], 7);
  ReportErrorString(&record, std::string(254, 'y').c_str());
  EXPECT_EQ(error_string[0], 254);
  EXPECT_EQ(error_string[255], 0);
  record.errorString = nullptr;
  ReportErrorString(&record, "nowhere");
}

// A layer list with the given names.
struct Layers {
  explicit Layers(const std::vector<std::u16string>& list) : names(list) {
    entries.resize(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      entries[i].unicodeName = reinterpret_cast<const unichar*>(names[i].c_str());
      entries[i].next = i + 1 < names.size() ? &entries[i + 1] : nullptr;
    }
    document.layersDescriptor = entries.empty() ? nullptr : &entries[0];
    document.layerCount = static_cast<int32_t>(names.size());
  }
  std::vector<std::u16string> names;
  std::vector<ReadLayerDesc> entries;
  ReadImageDocumentDesc document{};
};

TEST(DetectAnimation, TwoTo4095LayersAllWithDurationsAreAnAnimation) {
  struct Case {
    size_t count;
    bool one_unnamed;
    bool expected;
  };
  for (const Case& c : {Case{1, false, false}, Case{2, false, true}, Case{2, true, false},
                        Case{4095, false, true}, Case{4096, false, false}}) {
    std::vector<std::u16string> names(c.count, u"Frame 1 (100 ms)");
    if (c.one_unnamed) names.back() = u"Background";
    Layers layers(names);
    FormatRecord record{};
    record.documentInfo = &layers.document;
    EXPECT_EQ(DetectAnimation(&record), c.expected) << c.count << " " << c.one_unnamed;
  }
  FormatRecord record{};
  EXPECT_FALSE(DetectAnimation(&record));

  // A list that never ends is walked no further than one entry past the
  // longest animation, and counts as a still image.
  Layers endless({u"Frame 1 (100 ms)"});
  endless.entries[0].next = &endless.entries[0];
  record.documentInfo = &endless.document;
  EXPECT_FALSE(DetectAnimation(&record));
}

// A frame lasts at most 16777215 ms, the file's 24-bit field. The encoder's
// clock is a signed 32-bit count of milliseconds: 128 frames of the longest
// duration and one of 127 ms reach it exactly.
TEST(AnimationLength, RefusedAtOptionsPrepareAndWriteStartPastAFrameOrTheEncodersClock) {
  const char* kFrameTooLong =
      "A WebP animation frame can last at most 16777215 ms (about 4.7 hours)";
  const char* kTooLong = "A WebP animation can last at most 2147483647 ms (about 24.8 days) in all";
  struct Case {
    size_t longest_frames;
    const char16_t* last;
    const char* message;  // empty: not refused
  };
  const Case cases[] = {
      {128, u"(127 ms)", ""},
      {128, u"(128 ms)", kTooLong},
      {130, u"(16777215 ms)", kTooLong},
      {1, u"Frame 2 (16777216 ms)", kFrameTooLong},
      {1, u"Frame 2 (20000000 ms)", kFrameTooLong},
      {130, u"(20000000 ms)", kFrameTooLong},  // also too long in all: the frame is named
      {130, u"Background", ""},                // a still image: no limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    std::vector<std::u16string> names(c.longest_frames, u"Frame 1 (16777215 ms)");
    names.push_back(c.last);
    Layers layers(names);
    const char* message = c.message;
    const int16_t expected = *message != 0 ? errReportString : noErr;
    Str255 error_string = {};
    FormatRecord record{};
    record.imageMode = plugInModeRGBColor;
    record.documentInfo = &layers.document;
    record.errorString = &error_string;
    int16_t result = 0;
    HandleOptionsPrepare(&record, nullptr, &result);
    EXPECT_EQ(result, expected);
    EXPECT_EQ(PascalText(error_string), message);

    // Write start refuses before it gathers anything.
    SaveTestHost host;
    PluginData data;
    InitializePluginData(&data);
    data.channel_ports = host.ports();
    data.write_config.animation = DetectAnimation(&record);
    error_string[0] = 0;
    result = 0;
    WriteStart(&record, &data, &result);
    // The layers have no channels, so a save that is not refused fails later.
    EXPECT_EQ(result == errReportString, expected != 0) << result;
    EXPECT_EQ(PascalText(error_string), message);
    if (expected != 0) {
      EXPECT_EQ(host.buffer_requests(), 0);
    }
    EXPECT_EQ(host.live_buffers(), 0u);
  }
}

TEST(OptionsStart, AReplayedSaveSkipsTheDialogAndGathersNothing) {
  SaveTestHost host;
  PluginData data;
  InitializePluginData(&data);
  data.channel_ports = host.ports();
  data.encoded.bytes = static_cast<uint8_t*>(WebPMalloc(3));  // left by an earlier save
  data.encoded.size = 3;
  host.SetProperty(MakeFourCC("xmpd"), "xmp");
  Layers layers({u"(10 ms)", u"(20 ms)"});  // no channels: gathering would fail
  PIDescriptorParameters parameters{};
  parameters.playInfo = plugInDialogDontDisplay;
  FormatRecord record{};
  record.documentInfo = &layers.document;
  record.descriptorParameters = &parameters;
  int16_t result = 0;
  HandleOptionsStart(&record, &data, &result, nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(data.write_config.animation);
  EXPECT_EQ(data.encoded.bytes, nullptr);
  EXPECT_EQ(data.metadata[kXmpSlot].payload.size, 3u);
  EXPECT_EQ(host.live_buffers(), 0u);

  // Shown dialog: natively it cannot be created, which cancels the save and
  // empties the slots.
  parameters.playInfo = plugInDialogDisplay;
  layers.names = {u"only layer"};
  HandleOptionsStart(&record, &data, &result, nullptr);
  EXPECT_NE(result, 0);
  EXPECT_EQ(data.metadata[kXmpSlot].payload.bytes, nullptr);
  EXPECT_EQ(host.live_buffers(), 0u);
  EXPECT_EQ(host.live_handles(), 0u);
}

}  // namespace
