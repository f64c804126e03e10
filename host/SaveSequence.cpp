#include "host/SaveSequence.h"

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/DocumentDescriptor.h"
#include "host/FilePath.h"

namespace {

// A plug-in that keeps asking for more is cut off here.
constexpr int kMaxContinueCalls = 16;

// Limits the upper side only: 40000 becomes 32767, where a bare cast would turn negative.
int16_t Clamp16(int32_t value) { return static_cast<int16_t>(value > 32767 ? 32767 : value); }

void DescribeDocument(const SaveRequest& request, DocumentDescriptor* descriptor,
                      FormatRecord* record) {
  const Document& document = *request.document;
  record->imageMode = document.mode;
  record->depth = static_cast<int16_t>(document.depth);
  record->planes = static_cast<int16_t>(document.composite.size() + document.transparency.size());
  // The transparency plane follows the composite ones: three composite planes and one of
  // transparency make 4 planes with transparencyPlane 3. Without transparency it is -1.
  record->transparencyPlane =
      document.transparency.empty() ? -1 : static_cast<int16_t>(document.composite.size());
  record->imageSize = Point{Clamp16(document.height), Clamp16(document.width)};
  // imageSize is filled in either case. imageSize32 is left as reset when the host is to lack
  // 32-bit coordinates, so the plug-in has only the clamped size to go by.
  if (request.host_lacks_32bit_coordinates) {
    record->HostSupports32BitCoordinates = 0;
  } else {
    record->imageSize32 = VPoint{document.height, document.width};
  }
  // A 16.16 fixed-point number, so the shift makes it 72 whole units.
  record->imageHRes = record->imageVRes = 72 << 16;
  record->layerData = static_cast<uint32_t>(document.layers.size());
  record->documentInfo = descriptor->get();
}

// The transfer the plug-in asked for at write start: the host fills the block
// with the image rows of the rectangle, which must fit in it.
void TransferImage(SimulatedHost& host) {
  FormatRecord& record = host.record();
  const VRect& rect = record.HostSupports32BitCoordinates != 0
                          ? record.theRect32
                          : VRect{record.theRect.top, record.theRect.left, record.theRect.bottom,
                                  record.theRect.right};
  // Widened before the multiplication: 20000 rows of 120000 bytes are 2400000000, more than 32
  // bits signed can hold. An empty or reversed rectangle gives zero or less and is refused below.
  const int64_t bytes = static_cast<int64_t>(rect.bottom - rect.top) * record.rowBytes;
  if (bytes <= 0 || !host.buffers().Contains(record.data, static_cast<uint64_t>(bytes))) {
    host.violations().Add("write start asked for a transfer of " + std::to_string(bytes) +
                          " bytes into a block that does not hold them");
    return;
  }
  // The rows arrive as zeros, whatever the document holds.
  std::memset(record.data, 0, static_cast<size_t>(bytes));
}

std::vector<DescriptorEntry> TakeBackDescriptor(SimulatedHost& host,
                                                PIDescriptorParameters* parameters) {
  Handle descriptor = parameters->descriptor;
  if (descriptor == nullptr) return {};
  // The entries must be read before the handle is gone. Adopt comes before DisposeByHost because
  // MakeDescriptorHandle creates handles as the plug-in's, and clearing the pointer makes a second
  // call return an empty list.
  std::vector<DescriptorEntry> entries = DescriptorEntries(host, descriptor);
  host.handles().Adopt(descriptor);
  host.handles().DisposeByHost(descriptor);
  parameters->descriptor = nullptr;
  return entries;
}

// Whether `path` is a regular file, told by its type: only such a file holds
// what was written into it; a device (a full or a null one, wherever it is)
// gives back nothing of it, or zeros without end.
bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(PathFromUtf8(path), error);
}

// The length of a regular file; 0 for anything else, whose length tells
// nothing.
uint64_t FileLength(const std::string& path) {
  if (!IsRegularFile(path)) return 0;
  std::error_code error;
  const uintmax_t length = std::filesystem::file_size(PathFromUtf8(path), error);
  return error ? 0 : static_cast<uint64_t>(length);
}

std::string ReadEntireFile(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the plug-in left in the file: after a success one whole RIFF/WEBP
// file and nothing after it; after a failure before the write, nothing.
std::string CheckOutput(const std::string& path, const SaveOutcome& outcome) {
  if (!IsRegularFile(path)) return {};
  const std::string bytes = ReadEntireFile(path);
  if (outcome.result != 0) {
    if (outcome.write_continue_calls == 0 && !bytes.empty()) {
      return std::to_string(bytes.size()) + " bytes written by a save that failed before writing";
    }
    return {};
  }
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WEBP") != 0) {
    return "the file does not start with a RIFF/WEBP header";
  }
  uint32_t riff_size;
  std::memcpy(&riff_size, bytes.data() + 4, 4);
  if (uint64_t(riff_size) + 8 != bytes.size()) {
    return "the file holds " + std::to_string(bytes.size()) + " bytes, its header says " +
           std::to_string(uint64_t(riff_size) + 8);
  }
  return {};
}

// One save: the record set up from the request, the options, the estimate,
// the write, and what the plug-in left behind.
class SaveRun {
 public:
  // RunSave has opened the output by now, so length_at_open_ is the length after opening, the
  // baseline for noticing early writes.
  SaveRun(SimulatedHost& host, const SaveRequest& request)
      : host_(host),
        record_(host.record()),
        request_(request),
        descriptor_(*request.document),
        length_at_open_(FileLength(request.output_path)) {}
  ~SaveRun() {
    // The record belongs to the host and outlives this run, so its pointers to the run's
    // descriptor objects are cleared before those are destroyed.
    if (profile_ != nullptr) host_.handles().DisposeByHost(profile_);
    host_.hooks().can_read = nullptr;
    host_.hooks().read_pixels = nullptr;
    record_.documentInfo = nullptr;
    record_.descriptorParameters = nullptr;
  }
  SaveRun(const SaveRun&) = delete;
  SaveRun& operator=(const SaveRun&) = delete;

  SaveOutcome Run() {
    SetUp();
    RunOptions();
    if (outcome_.result == 0) RunEstimates();
    RunWrite();
    std::string reason;
    if (!host_.file().Close(&reason) && outcome_.result == 0) outcome_.close_error = reason;
    CheckFileWithinEstimate();
    TakeOutcome();
    return outcome_;
  }

 private:
  void SetUp() {
    // Comes first, because it would otherwise wipe the fields set below.
    host_.ResetRecord();
    const Document& document = *request_.document;
    DescribeDocument(request_, &descriptor_, &record_);
    descriptor_.ServePorts(host_);
    for (const auto& [key, bytes] : document.properties) host_.properties().Set(key, bytes);
    if (document.has_color_profile) {
      profile_ = host_.handles().NewWithBytes(document.color_profile.data(),
                                              document.color_profile.size(), HandleHolder::kHost);
      record_.iCCprofileData = profile_;
      record_.iCCprofileSize = static_cast<int32_t>(document.color_profile.size());
    }
    if (request_.scripting) {
      parameters_.get()->playInfo = request_.play_info;
      if (request_.has_descriptor) {
        parameters_.get()->descriptor = MakeDescriptorHandle(host_, request_.descriptor);
      }
      record_.descriptorParameters = parameters_.get();
    }
    // Runs last, so the request's adjustment sees the complete record and can override any field
    // of it.
    if (request_.adjust_record) request_.adjust_record(record_);
  }

  void Step(int16_t selector, const char* name) {
    if (outcome_.result != 0) return;
    outcome_.result = host_.Call(selector);
    if (outcome_.result != 0) outcome_.failed_step = name;
  }

  void RunOptions() {
    Step(formatSelectorOptionsPrepare, "options prepare");
    Step(formatSelectorOptionsStart, "options start");
    // Continues as long as the plug-in leaves `data` set. After sixteen calls a still unfinished
    // plug-in gets a violation, not an error, so options finish is called all the same.
    for (int i = 0; outcome_.result == 0 && record_.data != nullptr; ++i) {
      if (i == kMaxContinueCalls) {
        host_.violations().Add("options continue asked for data without end");
        break;
      }
      Step(formatSelectorOptionsContinue, "options continue");
    }
    // Goes through Step, so unlike write finish it is skipped after an earlier error.
    Step(formatSelectorOptionsFinish, "options finish");
    // A descriptor the plug-in did not consume at options start is the
    // host's again once the options are settled.
    TakeBackDescriptor(host_, parameters_.get());
  }

  // The host leaves planeBytes and the rest of the layout unset until the
  // plug-in sets them at write start, as the real host does.
  void RunEstimates() {
    const EstimateOutcome estimate = RunEstimate(host_);
    max_data_bytes_ = estimate.max_data_bytes;
    if (estimate.result != 0) {
      outcome_.result = estimate.result;
      outcome_.failed_step = "estimate";
    }
  }

  void RunWrite() {
    Step(formatSelectorWritePrepare, "write prepare");
    if (outcome_.result != 0) return;
    if (request_.release_read_pixels != nullptr) {
      descriptor_.ReleaseReadPixels(request_.release_read_pixels);
    }
    Step(formatSelectorWriteStart, "write start");
    while (outcome_.result == 0 && record_.data != nullptr) {
      if (outcome_.write_continue_calls == kMaxContinueCalls) {
        host_.violations().Add("write continue asked for data without end");
        break;
      }
      TransferImage(host_);
      // The file is written in one go by write continue: nothing before it.
      if (FileLength(request_.output_path) != length_at_open_) {
        host_.violations().Add("bytes reached the file before write continue " +
                               std::to_string(outcome_.write_continue_calls + 1));
      }
      ++outcome_.write_continue_calls;
      Step(formatSelectorWriteContinue, "write continue");
    }
    // Called after a failed start or continue too, so the plug-in can release.
    const int16_t finish = host_.Call(formatSelectorWriteFinish, outcome_.result);
    if (outcome_.result == 0 && finish != 0) {
      outcome_.result = finish;
      outcome_.failed_step = "write finish";
    }
  }

  // The estimate is the host's measure of the room the file needs.
  void CheckFileWithinEstimate() {
    const uint64_t written = FileLength(request_.output_path);
    // A negative estimate is taken as 0, since a direct cast to unsigned would make it enormous
    // and let any file pass.
    if (outcome_.result == 0 && written > uint64_t(max_data_bytes_ < 0 ? 0 : max_data_bytes_)) {
      host_.violations().Add("the file of " + std::to_string(written) +
                             " bytes is larger than the estimate of " +
                             std::to_string(max_data_bytes_));
    }
  }

  void TakeOutcome() {
    // A Pascal string: byte 0 is the length and the text follows without a terminator, so 3, 'a',
    // 'b', 'c' gives "abc".
    if (record_.errorString != nullptr && (*record_.errorString)[0] != 0) {
      const unsigned char* pascal = *record_.errorString;
      outcome_.error_string.assign(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    }
    SaveDescriptorParameters::CheckClosed(host_);
    // RunOptions cleared this pointer, so a descriptor found here was set during the later steps.
    // Its handle is taken back even after a failure, but only a successful save counts as
    // recorded.
    if (parameters_.get()->descriptor != nullptr) {
      outcome_.recorded = outcome_.result == 0;
      outcome_.recorded_descriptor = TakeBackDescriptor(host_, parameters_.get());
    }
  }

  SimulatedHost& host_;
  FormatRecord& record_;
  const SaveRequest& request_;
  DocumentDescriptor descriptor_;
  SaveDescriptorParameters parameters_;
  Handle profile_ = nullptr;
  const uint64_t length_at_open_;
  // Stays at its largest value until RunEstimates stores the plug-in's figure.
  int32_t max_data_bytes_ = INT32_MAX;
  SaveOutcome outcome_;
};

}  // namespace

SaveRequest ReplayedSaveRequest(const Document& document, const std::string& output_path,
                                const ActionSaveSettings& settings) {
  SaveRequest request;
  // Only the address is kept, so the document must outlive the request and any save made from it.
  request.document = &document;
  request.output_path = output_path;
  request.play_info = plugInDialogDontDisplay;
  request.has_descriptor = true;
  request.descriptor = SaveSettingsDescriptor(settings);
  return request;
}

SaveOutcome RunSave(SimulatedHost& host, const SaveRequest& request) {
  std::string error;
  // When the output cannot be opened, the plug-in is not called at all and the result is writErr
  // with the reason in open_error.
  if (!host.file().Open(request.output_path, request.output_access, &error)) {
    SaveOutcome outcome;
    outcome.result = writErr;
    outcome.failed_step = "opening the output";
    outcome.open_error = error;
    return outcome;
  }
  // The temporary SaveRun is destroyed at the end of this statement, so its profile handle is
  // disposed of before CheckSequenceEnd runs.
  SaveOutcome outcome = SaveRun(host, request).Run();
  host.CheckSequenceEnd("save");
  outcome.file_problem = CheckOutput(request.output_path, outcome);
  return outcome;
}
