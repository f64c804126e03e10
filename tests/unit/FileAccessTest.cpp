// File access on real files, opened the way the host opens them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/FileAccess.h"
#include "core/HostBuffer.h"
#include "host/HostFile.h"
#include "tests/unit/FakeBufferSuite.h"
#include "tests/unit/FullPipe.h"

namespace {

std::string RiffHeader(uint32_t riff_size) {
  std::string bytes = "RIFF";
  for (int shift = 0; shift < 32; shift += 8) bytes += char((riff_size >> shift) & 0xFF);
  return bytes + "WEBP";
}

class FileAccessTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    path_ = (std::filesystem::temp_directory_path() /
             (std::string("lumivane-file-access-") + test->name()))
                .string();
  }
  void TearDown() override {
    file_.Close();
    std::filesystem::remove(path_);
  }

  // Writes the file, opens it with the given access and puts it in record_.
  void Prepare(const std::string& bytes, FileAccess access = FileAccess::kRead) {
    file_.Close();  // Windows lets no one rewrite a file this process holds open
    std::ofstream(path_, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::string error;
    ASSERT_TRUE(file_.Open(path_, access, &error)) << error;
    file_.Attach(&record_);
  }

  std::string Contents() {
    file_.Close();
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string path_;
  HostFile file_;
  FormatRecord record_{};
  int16_t result_ = 0;
};

TEST_F(FileAccessTest, SignatureGivesTheRiffSizePlusEightIn64Bits) {
  const struct {
    uint32_t riff_size;
    uint64_t file_size;
  } cases[] = {{100, 108}, {0, 8}, {0x7FFFFFF8u, 0x80000000u}, {0xFFFFFFFFu, 0x100000007ull}};
  for (const auto& c : cases) {
    Prepare(RiffHeader(c.riff_size) + "anything at all");
    uint64_t file_size = 0;
    EXPECT_TRUE(CheckWebPSignature(&record_, &result_, &file_size));
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(file_size, c.file_size);
    EXPECT_TRUE(CheckWebPSignature(&record_, &result_, nullptr));
  }
}

TEST_F(FileAccessTest, SignatureFailures) {
  const struct {
    const char* name;
    std::string bytes;
    int16_t result;
  } cases[] = {
      {"eleven bytes", RiffHeader(4).substr(0, 11), readErr},
      {"empty", "", readErr},
      {"not RIFF", "RIFX" + RiffHeader(4).substr(4), formatCannotRead},
      {"not WEBP", RiffHeader(4).substr(0, 8) + "WAVE", formatCannotRead},
  };
  for (const auto& c : cases) {
    Prepare(c.bytes);
    result_ = 0;
    uint64_t file_size = 99;
    EXPECT_FALSE(CheckWebPSignature(&record_, &result_, &file_size)) << c.name;
    EXPECT_EQ(result_, c.result) << c.name;
    EXPECT_EQ(file_size, 99u) << c.name;
  }
  // An earlier failure: nothing is read and the code stays.
  Prepare(RiffHeader(4));
  result_ = writErr;
  EXPECT_FALSE(CheckWebPSignature(&record_, &result_, nullptr));
  EXPECT_EQ(result_, writErr);
}

TEST_F(FileAccessTest, WholeFileReadTakesTheFirstBytesUpToTheSize) {
  FakeBufferSuite host;
  const std::string bytes = RiffHeader(100) + std::string(96, 'p') + "extra bytes";
  Prepare(bytes);
  HostBuffer slot = nullptr;
  ReadWholeFile(108, &slot, &record_, &result_);
  ASSERT_EQ(result_, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(host.requests, std::vector<uint32_t>{108});
  EXPECT_EQ(std::string(static_cast<char*>(slot), 108), bytes.substr(0, 108));
  FreeHostBuffer(&slot);
}

// Each failure leaves the slot empty and every block back with the host.
TEST_F(FileAccessTest, WholeFileReadFailures) {
  const struct {
    const char* name;
    uint64_t size;
    FileAccess access;
    bool refuse;
    uint32_t shortfall;
    int16_t result;
    size_t requests;
  } cases[] = {
      // A file shorter than its header says: found before any block is asked.
      {"shorter than the size", 108, FileAccess::kRead, false, 0, readErr, 0},
      {"size of 2^32 or more", 0x100000007ull, FileAccess::kRead, false, 0, eofErr, 0},
      {"host has no block", 64, FileAccess::kRead, true, 0, memFullErr, 1},
      {"host gives less", 64, FileAccess::kRead, false, 1, memFullErr, 1},
      {"file cannot be read", 64, FileAccess::kWriteOnly, false, 0, readErr, 1},
  };
  for (const auto& c : cases) {
    FakeBufferSuite host;
    host.refuse = c.refuse;
    host.shortfall = c.shortfall;
    Prepare(RiffHeader(56) + std::string(52, 'p'), c.access);
    result_ = 0;
    HostBuffer slot = nullptr;
    ReadWholeFile(c.size, &slot, &record_, &result_);
    EXPECT_EQ(result_, c.result) << c.name;
    EXPECT_EQ(slot, nullptr) << c.name;
    EXPECT_EQ(host.requests.size(), c.requests) << c.name;
    EXPECT_EQ(host.live, 0) << c.name;
    file_.Close();
  }
}

TEST_F(FileAccessTest, WholeFileReadWithoutSlotOrFile) {
  FakeBufferSuite host;
  ReadWholeFile(12, nullptr, &record_, &result_);
  EXPECT_EQ(result_, paramErr);

  result_ = 0;
  file_.Attach(&record_);  // no file open: its length is unknown and seeking fails
  HostBuffer slot = nullptr;
  ReadWholeFile(12, &slot, &record_, &result_);
  EXPECT_EQ(result_, writErr);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(host.live, 0);
}

TEST_F(FileAccessTest, EncodedFileIsWrittenFromOffsetZero) {
  Prepare("", FileAccess::kCreate);
  uint8_t old_bytes[] = {'o', 'l', 'd', '!', '!'};
  WriteBytes(sizeof old_bytes, old_bytes, &record_, &result_);
  uint8_t encoded_bytes[] = {'n', 'e', 'w'};
  WriteEncodedFile(WebPData{encoded_bytes, 3}, &record_, &result_);
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(Contents(), "new!!");
}

TEST_F(FileAccessTest, NothingToWriteOrAnEarlierFailureWritesNothing) {
  uint8_t byte = 'x';
  const struct {
    WebPData encoded;
    int16_t result_on_entry;
  } cases[] = {{{nullptr, 5}, 0}, {{&byte, 0}, 0}, {{&byte, 1}, writErr}};
  for (const auto& c : cases) {
    Prepare("", FileAccess::kCreate);
    result_ = c.result_on_entry;
    WriteEncodedFile(c.encoded, &record_, &result_);
    EXPECT_EQ(result_, c.result_on_entry);
    EXPECT_EQ(Contents(), "");
  }
}

TEST_F(FileAccessTest, WriteFailures) {
  uint8_t bytes[] = {'a', 'b', 'c'};
  Prepare("keep", FileAccess::kRead);  // writes through a read-only file fail
  WriteEncodedFile(WebPData{bytes, 3}, &record_, &result_);
  EXPECT_EQ(result_, writErr);
  EXPECT_EQ(Contents(), "keep");

  result_ = 0;
  file_.Attach(&record_);  // no file: the seek fails
  WriteEncodedFile(WebPData{bytes, 3}, &record_, &result_);
  EXPECT_EQ(result_, writErr);

  // More than one write can carry: nothing is written rather than a part.
  Prepare("", FileAccess::kCreate);
  result_ = 0;
  WriteBytes(0x100000003ull, bytes, &record_, &result_);
  EXPECT_EQ(result_, dskFulErr);
  EXPECT_EQ(Contents(), "");
}

// A write that goes out in part is a full disk; a write that fails outright
// stays writErr (WriteFailures).
TEST_F(FileAccessTest, AShortWriteIsADiskFull) {
  FullPipe pipe;
  ASSERT_TRUE(pipe.is_open());
  pipe.Attach(&record_);
  std::vector<uint8_t> bytes(FullPipe::kOverflowingCount, 'w');
  WriteBytes(bytes.size(), bytes.data(), &record_, &result_);
  EXPECT_EQ(result_, dskFulErr);
}

}  // namespace
