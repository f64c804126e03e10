#include "tests/scenario/ScenarioSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

std::string WriteScratchFile(const std::string& name, const std::string& bytes) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // The run's own tag keeps two runs of the same test (two build folders,
  // say) out of each other's files.
  static const std::string run_tag = std::to_string(std::random_device()());
  std::string folder_name =
      std::string("lumivane-") + run_tag + "-" + test->test_suite_name() + "-" + test->name();
  for (char& c : folder_name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / folder_name;
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  return path.string();
}
