// The simulated host: it loads nothing itself but drives a loaded module
// through PluginMain with one FormatRecord, one data slot and the host's
// suites and callbacks, and keeps strict accounts of everything it hands out.
//
// The host's callbacks carry no context, so they serve the one current host;
// only one SimulatedHost may exist at a time. The data slot lives as long as
// the host: a new host is a new session for the plug-in (its state block is
// made again), though the module stays loaded.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/HostBufferPool.h"
#include "host/HostFaults.h"
#include "host/HostFile.h"
#include "host/HostHandlePool.h"
#include "host/HostHooks.h"
#include "host/HostMainWindow.h"
#include "host/HostPropertyStore.h"
#include "host/HostSuiteRegistry.h"
#include "host/HostViolations.h"
#include "host/PluginModule.h"

// What the plug-in's reference stands for: its module.
struct HostPluginRecord {
  void* instance;
};

// The plug-in's access record, behind which is its module instance.
struct HostAccessRecord {
  HostPluginRecord* plugin;
};

struct AddedResource {
  ResType type;
  std::string bytes;
};

class SimulatedHost {
 public:
  explicit SimulatedHost(const PluginModule& module);
  ~SimulatedHost();
  SimulatedHost(const SimulatedHost&) = delete;
  SimulatedHost& operator=(const SimulatedHost&) = delete;

  // The host the callbacks serve, or null.
  static SimulatedHost* Current();

  // Empties the record and fills in what the host provides, as the shipping
  // host does: its signature, its window, its procs and routine tables, the
  // basic suite, 32-bit coordinates, the open file, the error string buffer.
  // Sequences call it at their start.
  void ResetRecord();
  FormatRecord& record() { return record_; }
  AboutRecord& about_record() { return about_; }
  intptr_t data_slot() const { return data_slot_; }

  // One PluginMain call with the result starting at `result_on_entry`.
  // Selector 0 passes the about record, every other one the format record.
  // After a call that ends a sequence (0, 4, 8, 12, 16, 17) or fails with a
  // host code, any suite still acquired is a violation.
  int16_t Call(int16_t selector, int16_t result_on_entry = 0);
  // The host offers POSIX I/O (hostSupportsPOSIXIO 1) also where it hands
  // over a file handle and no descriptor (-1), as a Windows host may. Natively
  // it always offers the descriptor. Either way, a plug-in that claims POSIX
  // I/O (pluginUsingPOSIXIO) with no descriptor to use is a violation.
  void set_offers_posix_io(bool offers) { offers_posix_io_ = offers; }
  // A violation when a callback arrives outside a PluginMain call.
  void RequireInCall(const char* who);

  // A progress report of the plug-in's. Within one PluginMain call the
  // reports must rise (done never falls, the total stays) within 0..total,
  // and a call that succeeds after reporting must end at done = total.
  void ReportProgress(int32_t done, int32_t total);
  // Whether the last PluginMain call reported any progress.
  bool progress_reported() const { return last_progress_.has_value(); }

  // Leaks of buffers and handles at the end of a sequence.
  void CheckSequenceEnd(const std::string& sequence);
  // The same and any suite still acquired, when the session ends.
  void CheckTeardown();

  const PluginModule& module() const { return module_; }
  HostViolations& violations() { return violations_; }
  HostFaults& faults() { return faults_; }
  HostBufferPool& buffers() { return buffers_; }
  HostHandlePool& handles() { return handles_; }
  HostSuiteRegistry& suites() { return suites_; }
  HostPropertyStore& properties() { return properties_; }
  HostFile& file() { return file_; }
  HostHooks& hooks() { return hooks_; }
  std::vector<AddedResource>& added_resources() { return added_resources_; }
  std::vector<std::string>& browsed_urls() { return browsed_urls_; }
  SPPluginRef plugin_ref() { return &plugin_record_; }
  SPAccessRef access_ref() { return &access_record_; }
  // The Handle suite this host serves, which a test may thin out before a
  // call. The table itself is process-wide, as the suites of a real host are;
  // each new host serves it whole again.
  PSHandleSuite2& handle_suite();
  // The window that owns the plug-in's dialogs (0 natively).
  intptr_t main_window() const { return main_window_.handle(); }

  // Counts the call, logs it, and tells whether it is to fail (and with what).
  bool TakeCall(HostCall call, int32_t* error);
  bool TakeCall(HostCall call, int32_t* error, const std::string& detail);

 private:
  const PluginModule& module_;
  HostViolations violations_;
  HostFaults faults_;
  HostBufferPool buffers_{violations_};
  HostHandlePool handles_{violations_};
  HostSuiteRegistry suites_{*this};
  HostPropertyStore properties_;
  HostFile file_;
  HostHooks hooks_;
  std::vector<AddedResource> added_resources_;
  std::vector<std::string> browsed_urls_;
  HostPluginRecord plugin_record_;
  HostAccessRecord access_record_{&plugin_record_};
  // The routine tables the record points at. Each host has its own copy,
  // which a test may cut short (the count) or thin out through the record.
  HandleProcs handle_procs_;
  ResourceProcs resource_procs_;
  PropertyProcs property_procs_;
  HostMainWindow main_window_;
  PlatformData platform_data_{};

  FormatRecord record_{};
  AboutRecord about_{};
  intptr_t data_slot_ = 0;
  bool in_call_ = false;
  bool offers_posix_io_ = false;
  // The last progress report of the current PluginMain call: done, total.
  std::optional<std::pair<int32_t, int32_t>> last_progress_;
  Str255 error_string_ = {};
};
