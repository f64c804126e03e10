// Any small document and any settings through the save sequence of the
// simulated host, replayed from a scripting descriptor as an action does:
// options, estimate, write. The input is read as a header, layer names and
// then samples; bytes past its end count as zero.
//
//   byte 0, 1   width and height, 1 to 48 pixels
//   byte 2      bits 0-1: layers - 1; bits 2-3: depth 8, 16, 32 (and 8);
//               bit 4: grayscale instead of RGB; bit 5: names are raw text
//               rather than frame names; bit 6: EXIF, XMP and a profile
//   byte 3-6    'wrtq', as a signed 32-bit number (out of range is ignored)
//   byte 7      'wrtc' - 1 (so -1 to 254); byte 8: the four keep and loop flags
//   then        per layer: a 32-bit duration below 2^25, or 16 units of name
//   then        the layers' RGBA samples
//
// A run must leave the host clean and the output whole. An RGB document
// saves unless a frame of an animation lasts longer than the format's 24-bit
// limit; that and any other mode are refused at options prepare. What a save writes must parse,
// with the document's size and, for an animation, the layers' total time.

#include <webp/demux.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/FrameLayerName.h"
#include "fuzz/FuzzHost.h"
#include "host/SaveSequence.h"
#include "interface/FormatLimits.h"
#include "interface/HostKeys.h"

namespace {

constexpr size_t kNameUnits = 16;

class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Word() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= uint32_t(Byte()) << shift;
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "save: %s\n", what);
  std::abort();
}

struct FileShape {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frames = 0;
  int64_t total_duration = 0;
};

// The canvas, frames and their summed durations of a WebP file, or false.
bool DescribeFile(const std::string& bytes, FileShape* shape) {
  const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  if (demux == nullptr) return false;
  shape->width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
  shape->height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
  shape->frames = WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT);
  WebPIterator frame;
  if (WebPDemuxGetFrame(demux, 1, &frame)) {
    do {
      shape->total_duration += frame.duration;
    } while (WebPDemuxNextFrame(&frame));
    WebPDemuxReleaseIterator(&frame);
  }
  WebPDemuxDelete(demux);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader input(data, size);
  const int32_t width = 1 + input.Byte() % 48;
  const int32_t height = 1 + input.Byte() % 48;
  const uint8_t shape = input.Byte();
  const size_t layer_count = 1 + (shape & 3);
  const int32_t depth = (shape >> 2 & 3) == 1 ? 16 : (shape >> 2 & 3) == 2 ? 32 : 8;
  const int16_t mode = (shape & 0x10) != 0 ? plugInModeGrayScale : plugInModeRGBColor;
  const bool raw_names = (shape & 0x20) != 0;
  const bool metadata = (shape & 0x40) != 0;
  const int32_t quality = int32_t(input.Word());
  const int32_t compression = int32_t(input.Byte()) - 1;
  const uint8_t flags = input.Byte();

  std::vector<std::u16string> names;
  bool every_name_has_duration = true;
  int32_t longest = 0;
  int64_t total_duration = 0;
  for (size_t i = 0; i < layer_count; ++i) {
    std::u16string name;
    if (raw_names) {
      for (size_t unit = 0; unit < kNameUnits; ++unit) {
        const char16_t c = char16_t(input.Byte() | input.Byte() << 8);
        if (c != 0) name += c;
      }
    } else {
      unichar generated[64];
      FormatFrameLayerName(int32_t(i), int32_t(input.Word() & 0x1FFFFFF), generated, 64);
      name = std::u16string(reinterpret_cast<const char16_t*>(generated));
    }
    int32_t duration;
    if (ParseFrameDuration(reinterpret_cast<const unichar*>(name.c_str()), &duration)) {
      if (duration > longest) longest = duration;
      total_duration += duration;
    } else {
      every_name_has_duration = false;
    }
    names.push_back(name);
  }
  std::vector<RgbaImage> layers(layer_count);
  for (RgbaImage& layer : layers) {
    layer.width = width;
    layer.height = height;
    layer.rgba.resize(size_t(width) * height * 4);
    for (uint8_t& sample : layer.rgba) sample = input.Byte();
  }
  Document document = MakeDocument(layers, names, mode, depth);
  if (metadata) {
    document.properties[kExifProperty] = "Exif\0\0II*\0";
    document.properties[kXmpProperty] = "<x:xmpmeta/>";
    document.has_color_profile = true;
    document.color_profile = std::string(40, '\x11');
  }

  const std::string& path = WriteScratchFile(nullptr, 0);
  const SaveRequest request =
      ReplayedSaveRequest(document, path,
                          {quality, compression, (flags & 1) != 0, (flags >> 1 & 1) != 0,
                           (flags >> 2 & 1) != 0, (flags >> 3 & 1) != 0});

  InputHost input_host;
  SimulatedHost& host = input_host.host();
  const SaveOutcome outcome = RunSave(host, request);
  Require(outcome.file_problem.empty(), outcome.file_problem.c_str());

  const bool animation = layer_count >= 2 && every_name_has_duration;
  int32_t expected = noErr;
  if (mode != plugInModeRGBColor) {
    expected = errReportString;
  } else if (animation && longest > kMaxWebPFrameDuration) {
    expected = errReportString;
  }
  RequireCleanRun(host, outcome.result, {expected}, "save");

  if (outcome.result == noErr) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    FileShape shape;
    Require(DescribeFile(bytes, &shape), "unreadable file");
    Require(shape.width == uint32_t(width) && shape.height == uint32_t(height), "canvas size");
    // The animation encoder folds a frame equal to the one before into it,
    // so there may be fewer frames than layers but no less time; when one
    // frame is left it writes a still image.
    Require(shape.frames >= 1 && shape.frames <= (animation ? layer_count : 1), "frame count");
    Require(shape.frames == 1 || shape.total_duration == total_duration, "animation length");
  }
  return 0;
}
