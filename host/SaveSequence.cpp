#include "host/SaveSequence.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/DocumentDescriptor.h"

namespace {

// A plug-in that keeps asking for more is cut off here.
constexpr int kMaxContinueCalls = 16;

int16_t Clamp16(int32_t value) { return static_cast<int16_t>(value > 32767 ? 32767 : value); }

void DescribeDocument(const SaveRequest& request, DocumentDescriptor* descriptor,
                      FormatRecord* record) {
  const Document& document = *request.document;
  record->imageMode = document.mode;
  record->depth = static_cast<int16_t>(document.depth);
  record->planes = static_cast<int16_t>(document.composite.size() + document.transparency.size());
  record->transparencyPlane =
      document.transparency.empty() ? -1 : static_cast<int16_t>(document.composite.size());
  record->imageSize = Point{Clamp16(document.height), Clamp16(document.width)};
  if (request.host_lacks_32bit_coordinates) {
    record->HostSupports32BitCoordinates = 0;
  } else {
    record->imageSize32 = VPoint{document.height, document.width};
  }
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
  const int64_t bytes = static_cast<int64_t>(rect.bottom - rect.top) * record.rowBytes;
  if (bytes <= 0 || !host.buffers().Contains(record.data, static_cast<uint64_t>(bytes))) {
    host.violations().Add("write start asked for a transfer of " + std::to_string(bytes) +
                          " bytes into a block that does not hold them");
    return;
  }
  std::memset(record.data, 0, static_cast<size_t>(bytes));
}

std::vector<DescriptorEntry> TakeBackDescriptor(SimulatedHost& host,
                                                PIDescriptorParameters* parameters) {
  Handle descriptor = parameters->descriptor;
  if (descriptor == nullptr) return {};
  std::vector<DescriptorEntry> entries = DescriptorEntries(host, descriptor);
  host.handles().Adopt(descriptor);
  host.handles().DisposeByHost(descriptor);
  parameters->descriptor = nullptr;
  return entries;
}

// The length of a regular file; 0 for anything else (a device such as
// /dev/full), whose length tells nothing.
uint64_t FileLength(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return 0;
  const uintmax_t length = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<uint64_t>(length);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the plug-in left in the file: after a success one whole RIFF/WEBP
// file and nothing after it; after a failure before the write, nothing.
std::string CheckOutput(const std::string& path, const SaveOutcome& outcome) {
  if (path.rfind("/dev/", 0) == 0) return {};
  const std::string bytes = ReadWholeFile(path);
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

}  // namespace

SaveOutcome RunSave(SimulatedHost& host, const SaveRequest& request) {
  SaveOutcome outcome;
  std::string error;
  if (!host.file().Open(request.output_path, request.output_access, &error)) {
    outcome.result = writErr;
    outcome.failed_step = "opening the output";
    outcome.open_error = error;
    return outcome;
  }
  const uint64_t length_at_open = FileLength(request.output_path);
  host.ResetRecord();
  FormatRecord& record = host.record();
  const Document& document = *request.document;
  DocumentDescriptor descriptor(document);
  DescribeDocument(request, &descriptor, &record);
  descriptor.ServePorts(host);
  for (const auto& [key, bytes] : document.properties) host.properties().Set(key, bytes);
  Handle profile = nullptr;
  if (document.has_color_profile) {
    profile = host.handles().NewWithBytes(document.color_profile.data(),
                                          document.color_profile.size(), HandleOwner::kHost);
    record.iCCprofileData = profile;
    record.iCCprofileSize = static_cast<int32_t>(document.color_profile.size());
  }
  SaveDescriptorParameters parameters;
  if (request.scripting) {
    parameters.get()->playInfo = request.play_info;
    if (request.has_descriptor) {
      parameters.get()->descriptor = MakeDescriptorHandle(host, request.descriptor);
    }
    record.descriptorParameters = parameters.get();
  }
  if (request.adjust_record) request.adjust_record(record);

  auto step = [&](int16_t selector, const char* name) {
    if (outcome.result != 0) return;
    outcome.result = host.Call(selector);
    if (outcome.result != 0) outcome.failed_step = name;
  };
  step(formatSelectorOptionsPrepare, "options prepare");
  step(formatSelectorOptionsStart, "options start");
  for (int i = 0; outcome.result == 0 && record.data != nullptr; ++i) {
    if (i == kMaxContinueCalls) {
      host.violations().Add("options continue asked for data without end");
      break;
    }
    step(formatSelectorOptionsContinue, "options continue");
  }
  step(formatSelectorOptionsFinish, "options finish");
  // A descriptor the plug-in did not consume at options start is the
  // host's again once the options are settled.
  TakeBackDescriptor(host, parameters.get());
  if (outcome.result == 0) {
    const EstimateOutcome estimate = RunEstimate(host);
    if (estimate.result != 0) {
      outcome.result = estimate.result;
      outcome.failed_step = "estimate";
    }
  }
  step(formatSelectorWritePrepare, "write prepare");
  if (outcome.result == 0) {
    step(formatSelectorWriteStart, "write start");
    while (outcome.result == 0 && record.data != nullptr) {
      if (outcome.write_continue_calls == kMaxContinueCalls) {
        host.violations().Add("write continue asked for data without end");
        break;
      }
      TransferImage(host);
      // The file is written in one go by write continue: nothing before it.
      if (FileLength(request.output_path) != length_at_open) {
        host.violations().Add("bytes reached the file before write continue " +
                              std::to_string(outcome.write_continue_calls + 1));
      }
      ++outcome.write_continue_calls;
      step(formatSelectorWriteContinue, "write continue");
    }
    // Called after a failed start or continue too, so the plug-in can release.
    const int16_t finish = host.Call(formatSelectorWriteFinish, outcome.result);
    if (outcome.result == 0 && finish != 0) {
      outcome.result = finish;
      outcome.failed_step = "write finish";
    }
  }
  host.file().Close();

  if (record.errorString != nullptr && (*record.errorString)[0] != 0) {
    const unsigned char* pascal = *record.errorString;
    outcome.error_string.assign(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
  }
  SaveDescriptorParameters::CheckClosed(host);
  if (parameters.get()->descriptor != nullptr) {
    outcome.recorded = outcome.result == 0;
    outcome.recorded_descriptor = TakeBackDescriptor(host, parameters.get());
  }
  if (profile != nullptr) host.handles().DisposeByHost(profile);
  host.hooks().can_read = nullptr;
  host.hooks().read_pixels = nullptr;
  record.documentInfo = nullptr;
  record.descriptorParameters = nullptr;
  host.CheckSequenceEnd("save");
  outcome.file_problem = CheckOutput(request.output_path, outcome);
  return outcome;
}
