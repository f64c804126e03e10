// The soak: one loaded module driven through one simulated host for a long
// run of operations (SoakMix's cycle), as an image editor keeps a format
// plug-in loaded for a working day. Every few thousand operations it prints
// what the process holds: the resident set, the C heap in use, the host's
// live buffers and handles, open descriptors or handles, and on Windows the
// GDI and USER objects. At the end it compares the heap and the resident set
// with what they were after the warm-up.
//
//   lumivane_soak [--operations N] [--report-every N] [--warm-up N]
//                 [--heap-allowance BYTES] [--heap-by-size] [--module PATH]
//                 [--tolerate-violations]
//
// Defaults: 150000 operations (a little over an hour, natively and under
// Wine, on the development machine), a row every 5000, a warm-up of 1000.
// The run, the warm-up and the interval are rounded up to whole cycles of
// the mix. The module is --module, else LUMIVANE_MODULE. With
// --heap-allowance the run fails when the heap after the last operation
// exceeds the heap after the warm-up by more than BYTES. --heap-by-size
// lists, at the end, the block sizes whose count in the C runtime's heap grew
// since the warm-up (Windows; natively, run the soak under valgrind
// --tool=massif instead). Every contract violation the host sees fails the
// run, unless --tolerate-violations: the no-op module (LumivaneNoop), which
// answers everything with noErr and so describes no document, draws them by
// design.

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/soak/ProcessGauges.h"
#include "bench/soak/SoakMix.h"
#include "host/PluginModule.h"
#include "host/SimulatedHost.h"
#include "tests/support/TestFiles.h"

namespace {

struct SoakOptions {
  uint64_t operations = 150000;
  uint64_t report_every = 5000;
  uint64_t warm_up = 1000;
  int64_t heap_allowance = -1;  // none
  bool heap_by_size = false;
  bool tolerate_violations = false;
  std::string module;
};

bool ParseCount(const char* text, uint64_t* value) {
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || text[0] == '-') return false;
  *value = parsed;
  return true;
}

// False, with the message printed, for arguments that make no run.
bool ParseOptions(int argc, char** argv, SoakOptions* options) {
  if (const char* module = std::getenv("LUMIVANE_MODULE")) options->module = module;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    uint64_t count = 0;
    if (name == "--heap-by-size") {
      options->heap_by_size = true;
      continue;
    }
    if (name == "--tolerate-violations") {
      options->tolerate_violations = true;
      continue;
    }
    if (value == nullptr) {
      std::fprintf(stderr, "lumivane_soak: %s needs a value\n", name.c_str());
      return false;
    }
    ++i;
    if (name == "--module") {
      options->module = value;
      continue;
    }
    if (!ParseCount(value, &count)) {
      std::fprintf(stderr, "lumivane_soak: %s: '%s' is no count\n", name.c_str(), value);
      return false;
    }
    if (name == "--operations") {
      options->operations = count;
    } else if (name == "--report-every" && count > 0) {
      options->report_every = count;
    } else if (name == "--warm-up") {
      options->warm_up = count;
    } else if (name == "--heap-allowance") {
      options->heap_allowance = int64_t(count);
    } else {
      std::fprintf(stderr, "lumivane_soak: unknown option %s (or a bad value)\n", name.c_str());
      return false;
    }
  }
  if (options->module.empty()) {
    std::fprintf(stderr, "lumivane_soak: name the module with --module or LUMIVANE_MODULE\n");
    return false;
  }
  return true;
}

void PrintHeader() {
  std::printf("%12s %9s %13s %10s %8s %8s %6s %6s %6s %10s\n", "operations", "seconds",
              "resident_KiB", "heap_KiB", "buffers", "handles", "files", "gdi", "user",
              "violations");
}

void PrintRow(uint64_t operations, double seconds, const ProcessGauges& gauges, SimulatedHost& host,
              uint64_t violations) {
  std::printf("%12" PRIu64 " %9.1f %13" PRId64 " %10.1f %8zu %8zu %6" PRId64 " %6" PRId64
              " %6" PRId64 " %10" PRIu64 "\n",
              operations, seconds, gauges.resident_bytes / 1024, double(gauges.heap_bytes) / 1024,
              host.buffers().live_count(), host.handles().live_count(), gauges.open_files,
              gauges.gdi_objects, gauges.user_objects, violations);
  std::fflush(stdout);
}

// The block sizes whose count grew from `before` to `after`, the most bytes
// first.
void PrintHeapGrowthBySize(const std::map<size_t, int64_t>& before,
                           const std::map<size_t, int64_t>& after) {
  struct Growth {
    size_t size;
    int64_t blocks;
  };
  std::vector<Growth> grown;
  for (const auto& [size, count] : after) {
    const auto earlier = before.find(size);
    const int64_t blocks = count - (earlier == before.end() ? 0 : earlier->second);
    if (blocks > 0) grown.push_back({size, blocks});
  }
  std::sort(grown.begin(), grown.end(), [](const Growth& a, const Growth& b) {
    return int64_t(a.size) * a.blocks > int64_t(b.size) * b.blocks;
  });
  std::printf("heap blocks that grew in number since the warm-up (size: more blocks):\n");
  for (size_t i = 0; i < grown.size() && i < 25; ++i) {
    std::printf("  %10zu bytes: +%" PRId64 "\n", grown[i].size, grown[i].blocks);
  }
  if (grown.empty()) std::printf("  none\n");
}

}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  std::string error;
  const std::unique_ptr<PluginModule> module = PluginModule::Load(options.module, &error);
  if (!module) {
    std::fprintf(stderr, "lumivane_soak: %s\n", error.c_str());
    return 3;
  }
  const test_files::TempDir folder;
  const SoakMix mix(folder.path().string());
  SimulatedHost host(*module);
  // Every row is taken after the same entry of the cycle: what the process
  // holds between two operations depends on which one ran last.
  const auto whole_cycles = [&](uint64_t count) {
    return (count + mix.cycle_length() - 1) / mix.cycle_length() * mix.cycle_length();
  };
  options.operations = whole_cycles(options.operations);
  options.warm_up = whole_cycles(options.warm_up);
  options.report_every = whole_cycles(options.report_every);
  if (options.warm_up >= options.operations) {
    std::fprintf(stderr,
                 "lumivane_soak: the warm-up (%" PRIu64
                 " operations) must be shorter "
                 "than the run\n",
                 options.warm_up);
    return 2;
  }
  std::printf("soak: %s, %" PRIu64 " operations (a cycle of %zu), warm-up %" PRIu64 "\n",
              options.module.c_str(), options.operations, mix.cycle_length(), options.warm_up);
  PrintHeader();

  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  uint64_t violations = 0;
  ProcessGauges warm;
  std::map<size_t, int64_t> warm_blocks;
  PrintRow(0, 0, ReadProcessGauges(), host, violations);
  for (uint64_t index = 0; index < options.operations; ++index) {
    mix.Run(host, index);
    if (!host.violations().empty()) {
      if (violations < 5 && !options.tolerate_violations) {
        std::printf("%s: %s", mix.Describe(index).c_str(), host.violations().Report().c_str());
      }
      violations += host.violations().texts().size();
      host.violations().Clear();
    }
    const uint64_t done = index + 1;
    if (done == options.warm_up) {
      warm = ReadProcessGauges();
      if (options.heap_by_size) CountHeapBlocksBySize(&warm_blocks);
    }
    if (done % options.report_every == 0 || done == options.warm_up || done == options.operations) {
      PrintRow(done, seconds(), done == options.warm_up ? warm : ReadProcessGauges(), host,
               violations);
    }
  }
  host.CheckTeardown();
  violations += host.violations().texts().size();

  const ProcessGauges last = ReadProcessGauges();
  const int64_t heap_growth = last.heap_bytes - warm.heap_bytes;
  std::printf("heap in use after the warm-up %.1f KiB, at the end %.1f KiB: %+.1f KiB\n",
              double(warm.heap_bytes) / 1024, double(last.heap_bytes) / 1024,
              double(heap_growth) / 1024);
  std::printf("resident set after the warm-up %" PRId64 " KiB, at the end %" PRId64
              " KiB: %+.2f%%\n",
              warm.resident_bytes / 1024, last.resident_bytes / 1024,
              100.0 * double(last.resident_bytes - warm.resident_bytes) /
                  double(std::max<int64_t>(warm.resident_bytes, 1)));
  std::printf("%" PRIu64 " operations in %.1f s; host violations: %" PRIu64 "\n",
              options.operations, seconds(), violations);
  if (options.heap_by_size) {
    std::map<size_t, int64_t> last_blocks;
    if (CountHeapBlocksBySize(&last_blocks)) {
      PrintHeapGrowthBySize(warm_blocks, last_blocks);
    } else {
      std::printf("no heap walk here: run the soak under valgrind --tool=massif\n");
    }
  }

  bool failed = false;
  if (violations != 0 && !options.tolerate_violations) {
    std::printf("soak: FAILED: the host saw %" PRIu64 " contract violations\n", violations);
    failed = true;
  }
  if (options.heap_allowance >= 0 && heap_growth > options.heap_allowance) {
    std::printf("soak: FAILED: the heap grew by %" PRId64
                " bytes after the warm-up, more than "
                "the %" PRId64 " allowed\n",
                heap_growth, options.heap_allowance);
    failed = true;
  }
  return failed ? 1 : 0;
}
