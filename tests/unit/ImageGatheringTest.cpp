/*
 * Builds small host-side image documents in memory and runs them through GatherMergedImage and
 * GatherLayerFrames, then compares the first pixel, the result code and the number of buffers
 * still held. A TestDocument supplies linked channel and layer lists whose ports carry constant
 * samples; the fixture hooks SaveTestHost's port routines into the plug-in data and hands the
 * document over through record_.documentInfo. The document must outlive the gathering call, since
 * the record only points at it. Tests release the image or frame list even after a failure, and
 * only then expect the host to count no live buffers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ImageGathering.h"
#include "tests/unit/SaveTestHost.h"

namespace {

// Unequal sides: a result with width and height exchanged would report 2 instead of 3 as its
// width.
constexpr int32_t kWidth = 3;
constexpr int32_t kHeight = 2;

// One channel of a test document: every sample holds `value` in the port's depth.
struct TestChannel {
  int16_t type;
  double value;
};

// Owns the ports and channel entries that a ReadImageDocumentDesc points at.
class TestDocument {
  int32_t depth_;  // first: `document_` below is initialised from it

 public:
  explicit TestDocument(int32_t depth) : depth_(depth) {}

  // Builds the linked list from the back, putting each new entry before `head`, so that walking it
  // gives the channels in the order of the argument. An empty argument gives null. A
  // `channel_depth` of 0 means the document's own depth; another value makes a channel that
  // disagrees with its document. The returned pointer stays owned by this object.
  ReadChannelDesc* List(const std::vector<TestChannel>& channels, int32_t channel_depth = 0) {
    ReadChannelDesc* head = nullptr;
    for (auto c = channels.rbegin(); c != channels.rend(); ++c) {
      const int32_t d = channel_depth != 0 ? channel_depth : depth_;
      auto port = std::make_unique<TestPort>();
      port->width = kWidth;
      port->height = kHeight;
      port->depth = d;
      for (int i = 0; i < kWidth * kHeight; ++i) AppendSample(&port->samples, d, c->value);
      auto desc = std::make_unique<ReadChannelDesc>();
      desc->next = head;
      desc->port = AsPort(port.get());
      // VRect takes top, left, bottom, right, which is why the height comes before the width.
      desc->bounds = VRect{0, 0, kHeight, kWidth};
      desc->depth = d;
      desc->channelType = c->type;
      desc->name = "";
      head = desc.get();
      ports_.push_back(std::move(port));
      channels_.push_back(std::move(desc));
    }
    return head;
  }

  // Appends a layer, links it behind the previous one and refreshes the document's first-layer
  // pointer and count together, so a test that wants a wrong count must set it after its last
  // AddLayer. Without `transparency` the layer has no alpha channel of its own.
  ReadLayerDesc* AddLayer(const std::u16string& name, ReadChannelDesc* composite,
                          ReadChannelDesc* transparency = nullptr) {
    // The string is held through a pointer because a short one may store its characters inside the
    // object itself: were the strings direct elements, growth of the vector would move them and
    // leave earlier layers with stale name pointers.
    names_.push_back(std::make_unique<std::u16string>(name));
    auto layer = std::make_unique<ReadLayerDesc>();
    layer->compositeChannelsList = composite;
    layer->transparency = transparency;
    layer->unicodeName = reinterpret_cast<const unichar*>(names_.back()->c_str());
    layers_.push_back(std::move(layer));
    if (layers_.size() > 1) layers_[layers_.size() - 2]->next = layers_.back().get();
    document_.layersDescriptor = layers_.front().get();
    document_.layerCount = static_cast<int32_t>(layers_.size());
    return layers_.back().get();
  }

  ReadImageDocumentDesc document_ = Document(depth_);

 private:
  static ReadImageDocumentDesc Document(int32_t depth) {
    ReadImageDocumentDesc document{};
    document.imageMode = plugInModeRGBColor;
    document.depth = depth;
    document.bounds = VRect{0, 0, kHeight, kWidth};
    return document;
  }

  // Writes one sample in native byte order: an integer for 8 and 16 bits, a float for other
  // depths. The number appended is depth / 8, so a depth of 1 adds no bytes at all and leaves the
  // port's samples empty.
  static void AppendSample(std::vector<uint8_t>* samples, int32_t depth, double value) {
    uint8_t bytes[4];
    if (depth == 8) {
      bytes[0] = static_cast<uint8_t>(value);
    } else if (depth == 16) {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(bytes, &v, 2);
    } else {
      const float v = static_cast<float>(value);
      std::memcpy(bytes, &v, 4);
    }
    samples->insert(samples->end(), bytes, bytes + depth / 8);
  }

  // The descriptors hold raw pointers into these four vectors. Since the elements are heap
  // objects, their addresses survive when a vector grows.
  std::vector<std::unique_ptr<TestPort>> ports_;
  std::vector<std::unique_ptr<ReadChannelDesc>> channels_;
  std::vector<std::unique_ptr<std::u16string>> names_;
  std::vector<std::unique_ptr<ReadLayerDesc>> layers_;
};

class ImageGathering : public testing::Test {
 protected:
  void SetUp() override {
    InitializePluginData(&data_);
    // The port routines have to be in place before a gathering call, which reads the channels
    // through them.
    data_.channel_ports = host_.ports();
    record_.documentInfo = nullptr;
  }
  // Needs a filled buffer of 8-bit samples with four channels; the tests therefore assert a zero
  // result before calling it. One pixel is enough because each channel is constant over the image.
  std::vector<uint8_t> FirstPixel(const PixelBuffer& buffer) {
    const uint8_t* p = static_cast<const uint8_t*>(buffer.data);
    return {p[0], p[1], p[2], p[3]};
  }

  SaveTestHost host_;
  PluginData data_;
  FormatRecord record_{};
};

TEST_F(ImageGathering, MergedImageArrivesAsEightBitBgraAtEveryDepth) {
  struct Case {
    int32_t depth;
    double red, green, blue, alpha;  // alpha < 0: no transparency channel
    std::vector<uint8_t> expected;   // blue, green, red, alpha
  };
  // The 16-bit scale ends at 32768, not 65535: 128 * 255 / 32768 is 0.996 and becomes 1, and an
  // alpha of 16384 gives 127.5 and becomes 128, so values round to the nearest, halves upward. In
  // 32 bits 1.0 is full scale; 2.0 is held at 255 and -0.5 at 0. A missing transparency channel
  // gives alpha 255.
  const Case cases[] = {
      {8, 10, 20, 30, -1, {30, 20, 10, 255}},
      {8, 10, 20, 30, 40, {30, 20, 10, 40}},
      {16, 32768, 128, 0, -1, {0, 1, 255, 255}},
      {16, 32767, 256, 1280, 16384, {10, 2, 255, 128}},
      {32, 0.5, 1.0, 2.0, -1, {255, 255, 128, 255}},
      {32, -0.5, 0.0, 1.0, 0.5, {255, 0, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << "-bit, alpha " << c.alpha);
    TestDocument doc(c.depth);
    // Channels in an unusual order, with a spot channel that must be ignored.
    doc.document_.mergedCompositeChannels =
        doc.List({{ctBlue, c.blue}, {99, 7}, {ctRed, c.red}, {ctGreen, c.green}});
    if (c.alpha >= 0) doc.document_.mergedTransparency = doc.List({{ctTransparency, c.alpha}});
    record_.documentInfo = &doc.document_;
    int16_t result = 0;
    PixelBuffer image{};
    GatherMergedImage(&record_, &data_, &result, &image);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(image.channels, 4);
    EXPECT_EQ(image.depth, 8);
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(FirstPixel(image), c.expected);
    FreePixelBuffer(&image);
    EXPECT_EQ(host_.live_buffers(), 0u);  // the temporary buffer of 16 and 32 bits too
  }
}

// A transparency channel listed among the composite channels still lands at
// sample 3, so the deep document's temporary buffer has four samples a pixel.
TEST_F(ImageGathering, AlphaInTheCompositeListGetsItsOwnSample) {
  TestDocument doc(16);
  doc.document_.mergedCompositeChannels =
      doc.List({{ctRed, 256}, {ctGreen, 512}, {ctBlue, 768}, {ctTransparency, 1280}});
  record_.documentInfo = &doc.document_;
  int16_t result = 0;
  PixelBuffer image{};
  GatherMergedImage(&record_, &data_, &result, &image);
  ASSERT_EQ(result, 0);
  // Scaled from 0..32768, the red 256 becomes 2, green 512 becomes 4, blue 768 becomes 6 and alpha
  // 1280 becomes 10, then red and blue change places.
  EXPECT_EQ(FirstPixel(image), (std::vector<uint8_t>{6, 4, 2, 10}));
  FreePixelBuffer(&image);
  EXPECT_EQ(host_.live_buffers(), 0u);
}

// Each round breaks one thing in an otherwise good 8-bit RGB document and expects the code that
// belongs to it: writErr for a document that cannot be used or a read that comes back short,
// errPlugInHostInsufficient for a host routine that fails, memFullErr when no buffer is given.
TEST_F(ImageGathering, UnusualDocumentsFailWithTheNamedCode) {
  enum Fault {
    kGray,
    kNoBlue,
    kDepthMismatch,
    kNoPort,
    kCanReadFails,
    kReadFails,
    kShrunk,
    kNoMemory,
    kBadDepth
  };
  struct Case {
    Fault fault;
    int16_t expected;
  };
  const Case cases[] = {
      {kGray, writErr},
      {kNoBlue, writErr},
      {kDepthMismatch, writErr},
      {kNoPort, writErr},
      {kCanReadFails, errPlugInHostInsufficient},
      {kReadFails, errPlugInHostInsufficient},
      {kShrunk, writErr},
      {kNoMemory, memFullErr},
      {kBadDepth, writErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    TestDocument doc(c.fault == kBadDepth ? 1 : 8);
    std::vector<TestChannel> rgb = {{ctRed, 1}, {ctGreen, 2}, {ctBlue, 3}};
    // Only the channel list changes; the document's mode still says RGB, so the refusal has to
    // come from the missing red, green and blue entries.
    if (c.fault == kGray) rgb = {{4, 1}};
    if (c.fault == kNoBlue) rgb.pop_back();
    doc.document_.mergedCompositeChannels = doc.List(rgb);
    // A transparency channel of 16 bits in an 8-bit document would be
    // written past each pixel.
    doc.document_.mergedTransparency =
        doc.List({{ctTransparency, 1}}, c.fault == kDepthMismatch ? 16 : 0);
    if (c.fault == kNoPort) doc.document_.mergedCompositeChannels->port = nullptr;
    // All four switches are assigned in every round, not just raised, so a fault does not carry
    // over into the next case.
    host_.fail_can_read_ = c.fault == kCanReadFails;
    host_.fail_read_ = c.fault == kReadFails;
    host_.shrink_read_rect_ = c.fault == kShrunk;
    host_.fail_buffer_ = c.fault == kNoMemory;
    record_.documentInfo = &doc.document_;
    int16_t result = 0;
    PixelBuffer image{};
    GatherMergedImage(&record_, &data_, &result, &image);
    EXPECT_EQ(result, c.expected);
    // Runs after failures too: the image starts zeroed, and whatever the failed call left in it
    // has to be releasable.
    FreePixelBuffer(&image);
    EXPECT_EQ(host_.live_buffers(), 0u);
  }
  // The last round's document is gone, and a record without any document is refused as well.
  record_.documentInfo = nullptr;
  int16_t result = 0;
  PixelBuffer image{};
  GatherMergedImage(&record_, &data_, &result, &image);
  EXPECT_EQ(result, writErr);
}

// Frames follow the order of the layer list. The number in parentheses counts with or without a
// space before "ms", and 0 is a valid duration. The merged image holds 9 in every channel, so a
// frame taken from it instead of its layer would show.
TEST_F(ImageGathering, EveryLayerBecomesAFrameWithTheDurationFromItsName) {
  TestDocument doc(8);
  doc.AddLayer(u"Frame 1 (120 ms)", doc.List({{ctRed, 1}, {ctGreen, 2}, {ctBlue, 3}}),
               doc.List({{ctTransparency, 50}}));
  doc.AddLayer(u"still (0ms)", doc.List({{ctRed, 4}, {ctGreen, 5}, {ctBlue, 6}}));
  doc.document_.mergedCompositeChannels = doc.List({{ctRed, 9}, {ctGreen, 9}, {ctBlue, 9}});
  record_.documentInfo = &doc.document_;
  int16_t result = 0;
  FrameList frames;
  GatherLayerFrames(&record_, &data_, &result, &frames);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].duration_ms, 120);
  EXPECT_EQ(frames[1].duration_ms, 0);
  EXPECT_EQ(FirstPixel(frames[0].pixels), (std::vector<uint8_t>{3, 2, 1, 50}));
  EXPECT_EQ(FirstPixel(frames[1].pixels), (std::vector<uint8_t>{6, 5, 4, 255}));
  ClearFrameList(&frames);
  EXPECT_EQ(host_.live_buffers(), 0u);
}

TEST_F(ImageGathering, LayerFailuresEndWithWritErr) {
  struct Case {
    const char* what;
    int32_t claimed_count;  // 0: the real count
    bool unnamed_second;
  };
  for (const Case& c :
       {Case{"list shorter than the count", 3, false}, Case{"a name without a duration", 0, true},
        Case{"4096 layers", 4096, false}, Case{"no layers", -1, false}}) {
    SCOPED_TRACE(c.what);
    TestDocument doc(8);
    doc.AddLayer(u"(10 ms)", doc.List({{ctRed, 1}, {ctGreen, 2}, {ctBlue, 3}}));
    doc.AddLayer(c.unnamed_second ? u"Layer 2" : u"(20 ms)",
                 doc.List({{ctRed, 1}, {ctGreen, 2}, {ctBlue, 3}}));
    // In the table 0 keeps the real count of two, so a negative entry stands for a document that
    // declares no layers. The list itself still holds two.
    if (c.claimed_count > 0) doc.document_.layerCount = c.claimed_count;
    if (c.claimed_count < 0) doc.document_.layerCount = 0;
    record_.documentInfo = &doc.document_;
    int16_t result = 0;
    FrameList frames;
    GatherLayerFrames(&record_, &data_, &result, &frames);
    EXPECT_EQ(result, writErr);
    ClearFrameList(&frames);
    EXPECT_EQ(host_.live_buffers(), 0u);
  }
}

// Memory that runs out is reported as such on whichever layer it happens, at
// any depth: a deeper layer takes a buffer at its depth and then the 8-bit
// one it is converted into.
TEST_F(ImageGathering, LayerMemoryRunningOutIsMemFullErr) {
  // The second number is what three layers need in total: 3 * 1 buffers at 8 bits and 3 * 2 at 16
  // and 32. The inner loop grants each smaller amount, so allocation fails once at every possible
  // place. With 5 granted at 16 bits, for instance, the third layer gets its deep buffer but not
  // the 8-bit one.
  for (const auto& [depth, buffers] : {std::pair{8, 3}, {16, 6}, {32, 6}}) {
    for (int granted = 0; granted < buffers; ++granted) {
      SCOPED_TRACE(testing::Message() << depth << " bits, " << granted << " buffers granted");
      TestDocument doc(depth);
      for (const char16_t* name : {u"(10 ms)", u"(20 ms)", u"(30 ms)"}) {
        doc.AddLayer(name, doc.List({{ctRed, 1}, {ctGreen, 2}, {ctBlue, 3}}));
      }
      record_.documentInfo = &doc.document_;
      host_.GrantBuffers(granted);
      int16_t result = 0;
      FrameList frames;
      GatherLayerFrames(&record_, &data_, &result, &frames);
      EXPECT_EQ(result, memFullErr);
      ClearFrameList(&frames);
      EXPECT_EQ(host_.live_buffers(), 0u);
    }
  }
}

}  // namespace
