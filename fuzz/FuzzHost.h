// What the fuzz targets that drive whole host sequences share: the fuzz
// build's module, loaded once, a scratch file for each input, and the end of
// a run that treats any contract violation as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "host/SimulatedHost.h"

const PluginModule& FuzzModule();

// One input's host over the fuzz module. The plug-in never frees its state
// block (a real host keeps it for the life of the process); at the end of a
// fuzz input nothing refers to it any more, and a block left over from every
// input would make libFuzzer look for leaks after each of them. So this host
// gives it back, as the process would at its end.
class InputHost {
 public:
  InputHost() : host_(FuzzModule()) {}
  ~InputHost();
  InputHost(const InputHost&) = delete;
  InputHost& operator=(const InputHost&) = delete;
  SimulatedHost& host() { return host_; }

 private:
  SimulatedHost host_;
};

// Writes the bytes to this process's scratch file and returns its path; the
// host opens files by path.
const std::string& WriteScratchFile(const uint8_t* data, size_t size);

// Any violation the host recorded (a leak, a double free, a bad size or
// rectangle) or a result outside `allowed` ends the run with a report.
void RequireCleanRun(SimulatedHost& host, int32_t result, std::initializer_list<int32_t> allowed,
                     const char* sequence);
