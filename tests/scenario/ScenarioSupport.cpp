#include "tests/scenario/ScenarioSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace {

// The folder of a test's scratch files under the temporary folder. The run's
// own tag keeps two runs of the same test (two build folders, say) out of
// each other's files.
std::filesystem::path ScratchFolder(const testing::TestInfo& test) {
  static const std::string run_tag = std::to_string(std::random_device()());
  std::string folder_name =
      std::string("lumivane-") + run_tag + "-" + test.test_suite_name() + "-" + test.name();
  for (char& c : folder_name) {
    if (c == '/') c = '_';
  }
  return std::filesystem::temp_directory_path() / folder_name;
}

// A test's scratch folder goes when the test ends well; a failed test's stays
// for a look, and the run says where.
class ScratchFolderCleaner : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& test) override {
    const std::filesystem::path folder = ScratchFolder(test);
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) return;
    if (test.result()->Failed()) {
      std::printf("The files of %s.%s are kept in %s\n", test.test_suite_name(), test.name(),
                  folder.string().c_str());
      return;
    }
    std::filesystem::remove_all(folder, error);
  }
};

const bool kCleanerListens = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolderCleaner);
  return true;
}();

}  // namespace

std::string ScratchPath(const std::string& name) {
  const std::filesystem::path folder =
      ScratchFolder(*testing::UnitTest::GetInstance()->current_test_info());
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

std::string WriteScratchFile(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchPath(name);
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}
