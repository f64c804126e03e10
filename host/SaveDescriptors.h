// Scripting descriptors of the simulated host: a descriptor is a host handle
// holding a list of keyed integer and boolean values, read and written by the
// plug-in through the record's descriptor procs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/HostInterface.h"

class SimulatedHost;

constexpr DescType kDescTypeInteger = MakeFourCC("long");
constexpr DescType kDescTypeBoolean = MakeFourCC("bool");

struct DescriptorEntry {
  DescriptorKeyID key;
  DescType type;
  int32_t value;
  bool operator==(const DescriptorEntry& other) const {
    return key == other.key && type == other.type && value == other.value;
  }
};

// A handle of the plug-in's holding the entries, as an action hands it over.
Handle MakeDescriptorHandle(SimulatedHost& host, const std::vector<DescriptorEntry>& entries);
// The entries a descriptor handle holds.
std::vector<DescriptorEntry> DescriptorEntries(SimulatedHost& host, Handle descriptor);

// The record's descriptor parameters with the host's read and write procs,
// complete tables of their own that a test may cut short through the
// parameters. Tokens the plug-in opens and never closes are violations at
// CheckClosed.
class SaveDescriptorParameters {
 public:
  SaveDescriptorParameters();
  PIDescriptorParameters* get() { return &parameters_; }
  // Records a violation for every token still open.
  static void CheckClosed(SimulatedHost& host);

 private:
  ReadDescriptorProcs read_procs_;
  WriteDescriptorProcs write_procs_;
  PIDescriptorParameters parameters_{};
};

// Save settings as an action records them.
struct ActionSaveSettings {
  int32_t quality = 75;
  int32_t compression = 1;
  bool keep_exif = false;
  bool keep_xmp = false;
  bool keep_color_profile = false;
  bool loop_forever = true;
};

// The descriptor of a recorded save: 'wrtq', 'wrtc', 'wrte', 'wrtx', 'wrtp',
// 'wrtl' in this order.
std::vector<DescriptorEntry> SaveSettingsDescriptor(const ActionSaveSettings& settings);

// "'wrtq' 75, 'wrtc' 1, ..." for messages.
std::string DescribeEntries(const std::vector<DescriptorEntry>& entries);
