// Replays kept inputs of one fuzz target outside libFuzzer, so that the
// native and sanitizer test runs go over every input that ever made a target
// fail. A finding aborts, as it does under libFuzzer.
//
//   lumivane_replay_<name> PATH...
//
// A file is replayed as it is; a folder gives its files whose names start with
// the target's name and a dash (fuzz/regressions/ keeps every target's inputs
// side by side).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  std::printf("replaying %s (%zu bytes)\n", file.string().c_str(), bytes.size());
  std::fflush(stdout);  // the name stays on record when the input aborts
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string prefix = std::string(LUMIVANE_FUZZ_TARGET) + "-";
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (std::filesystem::is_regular_file(path)) {
      Replay(path);
      ++replayed;
    } else if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0) {
          files.push_back(entry.path());
        }
      }
      std::sort(files.begin(), files.end());
      for (const auto& file : files) Replay(file);
      replayed += static_cast<int>(files.size());
    } else {
      std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
      return 2;
    }
  }
  std::printf("%d inputs of %s replayed without a finding\n", replayed, LUMIVANE_FUZZ_TARGET);
  return 0;
}
