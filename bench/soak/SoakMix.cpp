#include "bench/soak/SoakMix.h"

#include <cstring>
#include <filesystem>
#include <iterator>

#include "host/FilterFileSequence.h"
#include "host/OpenSequence.h"
#include "host/SaveSequence.h"
#include "interface/HostKeys.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WebPFiles.h"

namespace {

using test_webp::Bytes;

enum FileId {
  kSmallStill,         // 64 x 48, lossy with alpha
  kPhotoStill,         // 640 x 480, lossy
  kLargeStill,         // 1600 x 1200, lossy
  kShortAnimation,     // 8 frames of 160 x 120
  kMetadataAnimation,  // 12 frames of 320 x 240 with EXIF, XMP and ICC
  kMetadataStill,      // 640 x 480, lossless with alpha, EXIF, XMP and ICC
  // Hostile files.
  kTruncated,      // the first half of the metadata animation
  kWrongRiffSize,  // the metadata animation with a RIFF size 100 bytes short
  kCorruptStill,   // the photograph with its bitstream after the frame header garbled
  kCorruptFrame,   // an animation whose second frame does not decode
  kNotWebP,        // noise
  kHugeCanvas,     // the short animation claiming a canvas of 20000 x 20000
  kEmpty,
  kFileCount
};

enum DocumentId {
  kSmallDocument,      // 64 x 48 with transparency
  kPhotoDocument,      // 640 x 480, opaque
  kMetadataDocument,   // 640 x 480 with EXIF, XMP and a colour profile
  kAnimationDocument,  // 8 layers of 160 x 120
  kLongAnimation,      // 30 layers of 320 x 240
  kDocumentCount
};

enum class Work {
  kOpen,
  kOpenReadContinueFirst,
  kInfo,  // read start and finish only
  kFilterFile,
  kOpenCancelled,  // the user cancels after a few deliveries
  kOpenFailing,    // one host call fails
  kSave,           // replayed, as an action saves
  kSaveCancelled,  // the user cancels at a progress poll
  kSaveFailing,    // one host call fails
};

struct Entry {
  Work work;
  int input;  // a FileId for opens, a DocumentId for saves
  ActionSaveSettings settings = {};
};

ActionSaveSettings Settings(int32_t quality, int32_t compression, bool keep_metadata,
                            bool loop_forever = true) {
  return ActionSaveSettings{quality,       compression,   keep_metadata,
                            keep_metadata, keep_metadata, loop_forever};
}

const Entry kCycle[] = {
    {Work::kOpen, kSmallStill},
    {Work::kOpen, kPhotoStill},
    {Work::kOpenReadContinueFirst, kShortAnimation},
    {Work::kOpen, kMetadataAnimation},
    {Work::kOpen, kMetadataStill},
    {Work::kInfo, kMetadataAnimation},
    {Work::kFilterFile, kPhotoStill},
    {Work::kOpen, kLargeStill},
    {Work::kOpen, kTruncated},
    {Work::kOpen, kWrongRiffSize},
    {Work::kOpen, kCorruptStill},
    {Work::kOpen, kCorruptFrame},
    {Work::kFilterFile, kNotWebP},
    {Work::kOpen, kNotWebP},
    {Work::kInfo, kHugeCanvas},
    {Work::kOpen, kHugeCanvas},
    {Work::kOpen, kEmpty},
    {Work::kOpenCancelled, kMetadataAnimation},
    {Work::kOpenFailing, kMetadataAnimation},
    {Work::kOpenFailing, kMetadataStill},
    {Work::kSave, kSmallDocument, Settings(75, 1, false)},
    {Work::kSave, kPhotoDocument, Settings(100, 1, false)},
    {Work::kSave, kPhotoDocument, Settings(98, 0, false)},
    {Work::kSave, kMetadataDocument, Settings(80, 1, true)},
    {Work::kSave, kAnimationDocument, Settings(75, 1, false, false)},
    {Work::kSave, kLongAnimation, Settings(60, 0, false)},
    {Work::kSaveCancelled, kAnimationDocument, Settings(75, 1, false)},
    {Work::kSaveFailing, kMetadataDocument, Settings(90, 1, true)},
    {Work::kSaveFailing, kAnimationDocument, Settings(75, 0, false)},
};
constexpr size_t kCycleLength = sizeof kCycle / sizeof kCycle[0];

// The calls that fail in turn, in opens and in saves.
const HostCall kOpenFailures[] = {
    HostCall::kBufferNew,    HostCall::kHandleNew,          HostCall::kHandleProcLock,
    HostCall::kAdvanceState, HostCall::kPropertySet,        HostCall::kResourceAdd,
    HostCall::kProgress,     HostCall::kAcquireBufferSuite, HostCall::kAcquirePropertySuite,
};
const HostCall kSaveFailures[] = {
    HostCall::kBufferNew,           HostCall::kHandleNew,
    HostCall::kHandleProcLock,      HostCall::kChannelPortsReadPixels,
    HostCall::kDescriptorOpenRead,  HostCall::kDescriptorGetValue,
    HostCall::kDescriptorOpenWrite, HostCall::kDescriptorPut,
    HostCall::kPropertyGet,
};

// Soft gradients under fine noise with a disc that moves with `seed`; with
// alpha, the transparency falls off towards corners that are fully clear.
RgbaImage Picture(int32_t width, int32_t height, int seed, bool alpha) {
  RgbaImage image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  uint32_t noise = 2463534242u + uint32_t(seed);
  const int64_t disc_x = width / 4 + int64_t(seed) * width / 40 % (width / 2 + 1);
  const int64_t disc_y = height / 2;
  const int64_t radius = height / 4 + 1;
  uint8_t* p = image.rgba.data();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, p += 4) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = int(noise & 7) - 4;
      const int64_t dx = x - disc_x;
      const int64_t dy = y - disc_y;
      const bool disc = dx * dx + dy * dy < radius * radius;
      const auto channel = [&](int64_t value) {
        const int64_t v = value + grain;
        return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
      };
      p[0] = channel(disc ? 230 : 255 * y / height);
      p[1] = channel(disc ? 60 : 90 + 120 * x / width);
      p[2] = channel(disc ? 40 : 255 - 200 * x / width);
      if (alpha) {
        const int64_t cx = 2 * x - width;
        const int64_t cy = 2 * y - height;
        const int64_t reach = int64_t(width) * width + int64_t(height) * height;
        const int64_t fall = 255 - 255 * (cx * cx + cy * cy) / reach * 2;
        p[3] = uint8_t(fall < 0 ? 0 : fall > 255 ? 255 : fall);
      } else {
        p[3] = 255;
      }
    }
  }
  return image;
}

Bytes EncodeAnimation(int32_t width, int32_t height, int frames, bool lossless) {
  std::vector<test_webp::AnimationFrame> list;
  for (int i = 0; i < frames; ++i) {
    const RgbaImage picture = Picture(width, height, i, true);
    list.push_back({0, 0, width, height, picture.rgba, 40 + 10 * i, lossless});
  }
  return test_webp::MakeAnimation(width, height, list);
}

const std::string kExif("Exif\0\0MM\0*\0\0\0\x08\0\0", 16);
const std::string kXmp =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta>";
const std::string kIcc(560, '\x2a');

Bytes WithCanvas(Bytes file, uint32_t side) {
  // The VP8X chunk after the RIFF header: canvas width and height less one,
  // 24 bits each, at bytes 24 and 27.
  for (int at : {24, 27}) {
    for (int i = 0; i < 3; ++i) file[size_t(at + i)] = uint8_t((side - 1) >> (8 * i));
  }
  return file;
}

Bytes Garbled(Bytes file) {
  // The VP8 frame header (10 bytes after the chunk's) stays, so the file
  // passes for a picture of its size; the data after it does not decode.
  for (size_t at = 12; at + 8 < file.size(); ++at) {
    if (std::memcmp(&file[at], "VP8 ", 4) == 0) {
      for (size_t i = at + 18; i < at + 18 + 200 && i < file.size(); ++i) file[i] ^= 0x5A;
      break;
    }
  }
  return file;
}

Document MakeFrames(int32_t width, int32_t height, int count) {
  std::vector<RgbaImage> images;
  std::vector<std::u16string> names;
  for (int i = 0; i < count; ++i) {
    images.push_back(Picture(width, height, i, i % 2 == 0));
    names.push_back(AsciiToUtf16("Frame " + std::to_string(i + 1) + " (" +
                                 std::to_string(40 + 10 * i) + " ms)"));
  }
  return MakeDocument(std::move(images), names, plugInModeRGBColor, 8);
}

Document MakeStill(int32_t width, int32_t height, bool alpha) {
  return MakeDocument({Picture(width, height, 3, alpha)}, {u"Background"}, plugInModeRGBColor, 8);
}

void Open(SimulatedHost& host, const std::string& path, const OpenOptions& options) {
  OpenDocument document;
  std::string error;
  if (!OpenWebPFile(host, path, options, &document, &error)) {
    host.violations().Add("soak: could not open its own file: " + error);
  }
}

}  // namespace

SoakMix::SoakMix(const std::string& folder) {
  std::vector<Bytes> bytes(kFileCount);
  const RgbaImage small = Picture(64, 48, 1, true);
  const RgbaImage photo = Picture(640, 480, 2, false);
  const RgbaImage large = Picture(1600, 1200, 5, false);
  const RgbaImage metadata_still = Picture(640, 480, 7, true);
  bytes[kSmallStill] = test_webp::EncodeStill(64, 48, small.rgba, false);
  bytes[kPhotoStill] = test_webp::EncodeStill(640, 480, photo.rgba, false, 75);
  bytes[kLargeStill] = test_webp::EncodeStill(1600, 1200, large.rgba, false, 75);
  bytes[kShortAnimation] = EncodeAnimation(160, 120, 8, true);
  bytes[kMetadataAnimation] =
      test_webp::WithMetadata(EncodeAnimation(320, 240, 12, false), kExif, kXmp, kIcc);
  bytes[kMetadataStill] = test_webp::WithMetadata(
      test_webp::EncodeStill(640, 480, metadata_still.rgba, true), kExif, kXmp, kIcc);
  const Bytes& animation = bytes[kMetadataAnimation];
  bytes[kTruncated] = Bytes(animation.begin(), animation.begin() + animation.size() / 2);
  bytes[kWrongRiffSize] = animation;
  const uint32_t riff_size = test_webp::GetLE32(&animation[4]) - 100;
  for (int i = 0; i < 4; ++i) bytes[kWrongRiffSize][size_t(4 + i)] = uint8_t(riff_size >> (8 * i));
  bytes[kCorruptStill] = Garbled(bytes[kPhotoStill]);
  bytes[kCorruptFrame] = test_webp::ThreeFramesWithTheSecondCorrupt();
  bytes[kNotWebP] = Picture(40, 25, 9, false).rgba;
  bytes[kHugeCanvas] = WithCanvas(bytes[kShortAnimation], 20000);
  for (int id = 0; id < kFileCount; ++id) {
    files_.push_back(
        (std::filesystem::path(folder) / ("file-" + std::to_string(id) + ".webp")).string());
    test_files::WriteBytes(files_.back(), bytes[size_t(id)]);
  }
  output_ = (std::filesystem::path(folder) / "saved.webp").string();

  documents_.resize(kDocumentCount);
  documents_[kSmallDocument] = MakeStill(64, 48, true);
  documents_[kPhotoDocument] = MakeStill(640, 480, false);
  documents_[kMetadataDocument] = MakeStill(640, 480, true);
  documents_[kMetadataDocument].properties[kExifProperty] = kExif;
  documents_[kMetadataDocument].properties[kXmpProperty] = kXmp;
  documents_[kMetadataDocument].has_color_profile = true;
  documents_[kMetadataDocument].color_profile = kIcc;
  documents_[kAnimationDocument] = MakeFrames(160, 120, 8);
  documents_[kLongAnimation] = MakeFrames(320, 240, 30);
}

size_t SoakMix::cycle_length() const { return kCycleLength; }

std::string SoakMix::Describe(uint64_t index) const {
  const Entry& entry = kCycle[index % kCycleLength];
  return "operation " + std::to_string(index) + " (entry " + std::to_string(index % kCycleLength) +
         " of the cycle, input " + std::to_string(entry.input) + ")";
}

void SoakMix::Run(SimulatedHost& host, uint64_t index) const {
  const Entry& entry = kCycle[index % kCycleLength];
  const uint64_t turn = index / kCycleLength;
  HostFaults& faults = host.faults();
  // The nth call of a kind from now on.
  const auto fail_from_now = [&](HostCall call, uint64_t nth) {
    faults.FailCall(call, faults.CallCount(call) + int(nth));
  };
  // Each turn of the cycle the next kind of the list fails; after every kind
  // once, a later call of each.
  const auto fail_one_of = [&](const auto& kinds) {
    const size_t count = std::size(kinds);
    fail_from_now(kinds[turn % count], 1 + turn / count % 3);
  };
  // The editor's own limits: the hostile canvas is refused after read start.
  OpenOptions open;
  open.largest_side = 16383;
  open.memory_limit = uint64_t(1) << 30;
  int deliveries = 0;
  switch (entry.work) {
    case Work::kOpen:
      break;
    case Work::kOpenReadContinueFirst:
      open.read_continue_first = true;
      break;
    case Work::kInfo:
      open.describe_only = true;
      break;
    case Work::kOpenCancelled:
      open.cancelled = [&deliveries, turn] { return ++deliveries > int(turn % 4); };
      break;
    case Work::kOpenFailing:
      fail_one_of(kOpenFailures);
      break;
    case Work::kSaveCancelled:
      fail_from_now(HostCall::kTestAbort, 1 + turn % 5);
      break;
    case Work::kSaveFailing:
      fail_one_of(kSaveFailures);
      break;
    case Work::kFilterFile:
    case Work::kSave:
      break;
  }

  const std::string& file = files_[size_t(entry.input)];
  switch (entry.work) {
    case Work::kFilterFile: {
      std::string error;
      if (host.file().Open(file, FileAccess::kRead, &error)) {
        RunFilterFile(host);
        host.file().Close();
      } else {
        host.violations().Add("soak: could not open its own file: " + error);
      }
      break;
    }
    case Work::kSave:
    case Work::kSaveCancelled:
    case Work::kSaveFailing: {
      const SaveOutcome outcome = RunSave(
          host, ReplayedSaveRequest(documents_[size_t(entry.input)], output_, entry.settings));
      if (entry.work == Work::kSave && outcome.result != noErr) {
        host.violations().Add("soak: a save failed at " + outcome.failed_step + " with " +
                              std::to_string(outcome.result));
      }
      if (!outcome.file_problem.empty()) host.violations().Add("soak: " + outcome.file_problem);
      break;
    }
    default:
      Open(host, file, open);
      break;
  }
  // Nothing planned for this operation reaches the next, and the host keeps
  // no log of calls that nobody reads.
  faults.CancelFailures();
  faults.ClearLog();
}
