/*
 * Measures pieces of work in time and memory and keeps their files in a scratch folder.
 * CompareWithLibwebp ties it together: it times both works with SecondsOf in every iteration, then
 * hands each to PeakBytesOf, which runs it again in a forked child. Work must therefore be
 * repeatable, and what it changes in memory during the peak run is lost with the child, while
 * files it writes remain.
 */
#include "bench/BenchSupport.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/ProcessModule.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Resident bytes now, from /proc/self/statm.
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

const PluginModule& BenchModule() { return ProcessModule(LUMIVANE_BENCH_MODULE, "benchmarks"); }

// The folder of this process's scratch files, removed with everything in it
// when the process ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::filesystem::path shm = "/dev/shm";
    // /dev/shm is held in memory, which keeps disk speed out of the timings. The process id added
    // below keeps concurrent runs apart.
    path_ = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    path_ /= "lumivane-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ScratchPath(const std::string& name) {
  static const ScratchFolder folder;
  return (folder.path() / name).string();
}

void WriteEntireFile(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary, so it is flushed and closed by the end of this statement and the
  // file can be read once the function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadEntireFile(const std::string& path) {
  // Opening at the end makes tellg give the file's size; the read then starts over from 0.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  Bytes bytes(size_t(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int64_t PeakBytesOf(const std::function<void()>& work) {
  // Memory the parent freed but the allocator kept would serve the child
  // without showing in its resident size.
  malloc_trim(0);
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    // Taken in the child after the fork, so that memory it already shares with the parent is not
    // counted as added.
    const int64_t start = ResidentBytes();
    work();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, while the starting size is in bytes.
    const int64_t added = int64_t(usage.ru_maxrss) * 1024 - start;
    const ssize_t written = write(pipe_ends[1], &added, sizeof added);
    // _exit skips static destructors. A normal exit would run the child's copy of ScratchFolder's
    // and delete the folder the parent still uses.
    _exit(written == sizeof added ? 0 : 1);
  }
  // With the parent's write end closed, a child that dies before writing makes the read return 0;
  // otherwise the read would wait forever.
  close(pipe_ends[1]);
  int64_t added = -1;
  if (child < 0 || read(pipe_ends[0], &added, sizeof added) != sizeof added) added = -1;
  close(pipe_ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return added;
}

void CompareWithLibwebp(benchmark::State& state, const std::function<void()>& plugin,
                        const std::function<void()>& libwebp) {
  double plugin_seconds = 0, libwebp_seconds = 0;
  bool plugin_first = true;
  for (auto _ : state) {
    // Alternating which goes first evens out what one leaves in the caches
    // and the allocator for the other.
    double seconds;
    if (plugin_first) {
      seconds = SecondsOf(plugin);
      libwebp_seconds += SecondsOf(libwebp);
    } else {
      libwebp_seconds += SecondsOf(libwebp);
      seconds = SecondsOf(plugin);
    }
    plugin_first = !plugin_first;
    plugin_seconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["libwebp_ms"] = libwebp_seconds * 1000.0 / double(state.iterations());
  // Total over total, so below 1 the plug-in is faster: 30 ms against 40 ms gives 0.75.
  state.counters["ratio"] = plugin_seconds / libwebp_seconds;
  state.counters["peak_MiB"] = double(PeakBytesOf(plugin)) / kMiB;
  state.counters["libwebp_peak_MiB"] = double(PeakBytesOf(libwebp)) / kMiB;
}

void ReportMinimum(benchmark::State& state, int64_t file_bytes, int64_t width, int64_t height) {
  state.counters["minimum_MiB"] = double(file_bytes + width * height * 4) / kMiB;
}
