/*
 * Gives a fuzz run its module, its input on disk and its verdict. A target writes its bytes with
 * WriteScratchFile, drives an InputHost over FuzzModule, then hands the result to RequireCleanRun,
 * whose abort turns a bad run into a finding.
 */
#include "fuzz/FuzzHost.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/ProcessModule.h"
#include "host/ResultCodeName.h"

const PluginModule& FuzzModule() { return ProcessModule(LUMIVANE_FUZZ_MODULE, "fuzz target"); }

// The body runs before host_ is destroyed, so the slot can still be read; freeing a zero slot does
// nothing.
InputHost::~InputHost() { std::free(reinterpret_cast<void*>(host_.data_slot())); }

namespace {

// This process's scratch file, removed when the process ends.
class ScratchFile {
 public:
  ScratchFile() {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path folder =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    // The process id keeps fuzz processes running side by side off each other's file.
    path_ = (folder / ("lumivane-fuzz-" + std::to_string(getpid()) + ".webp")).string();
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& WriteScratchFile(const uint8_t* data, size_t size) {
  static const ScratchFile file;
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // path is returned.
  std::ofstream(file.path(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return file.path();
}

void RequireCleanRun(SimulatedHost& host, int32_t result, std::initializer_list<int32_t> allowed,
                     const char* sequence) {
  // Must come before violations() is read, so that whatever the teardown check records counts too.
  host.CheckTeardown();
  bool expected = false;
  for (int32_t code : allowed) expected = expected || code == result;
  if (host.violations().empty() && expected) return;
  std::fprintf(stderr, "%s ended with %d (%s); host violations:\n%s\n", sequence, int(result),
               ResultCodeName(result), host.violations().Report().c_str());
  std::abort();
}
