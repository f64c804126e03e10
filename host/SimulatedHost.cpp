#include "host/SimulatedHost.h"

#include <cstdio>
#include <cstdlib>

#include "host/ServedTables.h"

namespace {

SimulatedHost* current_host = nullptr;

// The selectors after which the host expects every suite back. This is the
// host's own reading of the protocol, kept apart from the plug-in's list so
// that the check after each call does not take the plug-in's word for it.
bool HostEndsSequenceAfter(int16_t selector) {
  return selector == formatSelectorAbout || selector == formatSelectorReadFinish ||
         selector == formatSelectorOptionsFinish || selector == formatSelectorEstimateFinish ||
         selector == formatSelectorWriteFinish || selector == formatSelectorFilterFile;
}

}  // namespace

SimulatedHost::SimulatedHost(const PluginModule& module)
    : module_(module),
      plugin_record_{module.native_handle()},
      handle_procs_(*ServedHandleProcs()),
      resource_procs_(*ServedResourceProcs()),
      property_procs_(*ServedPropertySuite()) {
  if (current_host != nullptr) {
    std::fprintf(stderr, "only one simulated host may exist at a time\n");
    std::abort();
  }
  current_host = this;
  RestoreServedHandleSuite();
  ResetRecord();
}

SimulatedHost::~SimulatedHost() {
  // The plug-in never frees its state block: the real host keeps the slot
  // until the process ends. Keeping every ended session's slot here does the
  // same, so that leak checking at exit tells real leaks from that block.
  static auto* ended_session_slots = new std::vector<intptr_t>;
  if (data_slot_ != 0) ended_session_slots->push_back(data_slot_);
  current_host = nullptr;
}

SimulatedHost* SimulatedHost::Current() { return current_host; }

PSHandleSuite2& SimulatedHost::handle_suite() { return *ServedHandleSuite(); }

void SimulatedHost::ResetRecord() {
  record_ = FormatRecord{};
  platform_data_.hwnd = main_window_.handle();
  record_.hostSig = kPhotoshopSignature;
  record_.platformData = &platform_data_;
  record_.abortProc = ServedTestAbortProc();
  record_.progressProc = ServedProgressProc();
  record_.advanceState = ServedAdvanceStateProc();
  record_.resourceProcs = &resource_procs_;
  record_.handleProcs = &handle_procs_;
  record_.propertyProcs = &property_procs_;
  record_.displayPixels = ServedDisplayPixelsProc();
  record_.sSPBasic = const_cast<SPBasicSuite*>(HostSuiteRegistry::BasicSuite());
  record_.plugInRef = plugin_ref();
  record_.HostSupports32BitCoordinates = 1;
  error_string_[0] = 0;
  record_.errorString = &error_string_;
  file_.Attach(&record_);
  if (offers_posix_io_) record_.hostSupportsPOSIXIO = 1;
  about_ = AboutRecord{};
  about_.platformData = &platform_data_;
  about_.sSPBasic = record_.sSPBasic;
  about_.plugInRef = plugin_ref();
}

int16_t SimulatedHost::Call(int16_t selector, int16_t result_on_entry) {
  faults_.LogSelector(selector);
  int16_t result = result_on_entry;
  void* block =
      selector == formatSelectorAbout ? static_cast<void*>(&about_) : static_cast<void*>(&record_);
  last_progress_.reset();
  in_call_ = true;
  module_.entry()(selector, block, &data_slot_, &result);
  in_call_ = false;
  if (block == &record_ && record_.pluginUsingPOSIXIO != 0 &&
      (record_.hostSupportsPOSIXIO == 0 || record_.posixFileDescriptor < 0)) {
    violations_.Add("selector " + std::to_string(selector) +
                    " left pluginUsingPOSIXIO set, but the host gave no descriptor to use");
  }
  if (result == 0 && last_progress_ && last_progress_->first != last_progress_->second) {
    violations_.Add("selector " + std::to_string(selector) + " succeeded with its progress at " +
                    std::to_string(last_progress_->first) + " of " +
                    std::to_string(last_progress_->second));
  }
  // An escaping exception (-1) leaves the suites acquired until the next
  // releasing call, by the plug-in's contract, also when it ends a sequence;
  // every other end must not.
  if (result != -1 && (HostEndsSequenceAfter(selector) || result != 0)) {
    suites_.ReportUnreleased("after selector " + std::to_string(selector) + " returned " +
                             std::to_string(result));
  }
  return result;
}

void SimulatedHost::ReportProgress(int32_t done, int32_t total) {
  const std::string report = std::to_string(done) + " of " + std::to_string(total);
  if (done < 0 || total < 0 || done > total) violations_.Add("progressProc with " + report);
  if (last_progress_) {
    const auto [last_done, last_total] = *last_progress_;
    if (done < last_done || total != last_total) {
      violations_.Add("progressProc went from " + std::to_string(last_done) + " of " +
                      std::to_string(last_total) + " to " + report);
    }
  }
  last_progress_.emplace(done, total);
}

void SimulatedHost::RequireInCall(const char* who) {
  if (!in_call_) violations_.Add(std::string(who) + " called outside a plug-in call");
}

void SimulatedHost::CheckSequenceEnd(const std::string& sequence) {
  const std::string when = "at the end of " + sequence;
  buffers_.ReportLeaks(when);
  handles_.ReportLeaks(when);
}

void SimulatedHost::CheckTeardown() {
  CheckSequenceEnd("the session");
  suites_.ReportUnreleased("at the end of the session");
}

bool SimulatedHost::TakeCall(HostCall call, int32_t* error) { return TakeCall(call, error, {}); }

bool SimulatedHost::TakeCall(HostCall call, int32_t* error, const std::string& detail) {
  return faults_.Take(call, detail, error);
}
