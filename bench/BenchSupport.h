// What the benchmarks share: the module (loaded once), scratch files, wall
// time of one piece of work, and the memory a piece of work adds at its peak.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/PluginModule.h"

using Bytes = std::vector<uint8_t>;

const PluginModule& BenchModule();

// A path in this process's scratch folder (in memory when /dev/shm exists).
std::string ScratchPath(const std::string& name);
void WriteEntireFile(const std::string& path, const Bytes& bytes);
Bytes ReadEntireFile(const std::string& path);

// Seconds the work took.
double SecondsOf(const std::function<void()>& work);

// Bytes of memory the work adds at its peak over what the process holds when
// it starts: the work runs once in a child process, whose peak resident size
// is compared with its size at the start.
int64_t PeakBytesOf(const std::function<void()>& work);

// The loop every benchmark runs: the plug-in's work and libwebp's in turn,
// each timed; then each once more for its peak memory. The benchmark's time
// is the plug-in's; libwebp's time, their ratio and both peaks go beside it
// as counters.
void CompareWithLibwebp(benchmark::State& state, const std::function<void()>& plugin,
                        const std::function<void()>& libwebp);

// The physical minimum the peaks are compared with: the file and one canvas.
void ReportMinimum(benchmark::State& state, int64_t file_bytes, int64_t width, int64_t height);
