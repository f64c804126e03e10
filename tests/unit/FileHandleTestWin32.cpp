// The host's file handle on Windows: dataFork is pointer-sized, but only its
// low 32 bits carry the handle (kernel handles fit in them), so whatever a
// host leaves in the high half must not reach the file calls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/FileAccess.h"
#include "host/HostFile.h"

namespace {

TEST(FileHandle, OnlyTheLowHalfOfDataForkIsTheHandle) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "lumivane-file-handle.webp").string();
  std::ofstream(path, std::ios::binary) << std::string("RIFF\x04\0\0\0WEBPVP8 ", 16);
  HostFile file;
  std::string error;
  ASSERT_TRUE(file.Open(path, FileAccess::kRead, &error)) << error;
  FormatRecord record{};
  file.Attach(&record);
  const intptr_t handle = record.dataFork;
  for (const uint64_t high : {0x0ull, 0xFFFFFFFF00000000ull, 0x5A5A5A5A00000000ull}) {
    record.dataFork = intptr_t(uint64_t(handle) | high);
    int16_t result = 0;
    uint64_t file_size = 0;
    EXPECT_TRUE(CheckWebPSignature(&record, &result, &file_size)) << std::hex << high;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file_size, 12u);
  }
  file.Close();
  std::filesystem::remove(path);
}

}  // namespace
