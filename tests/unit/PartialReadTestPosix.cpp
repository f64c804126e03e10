// The native read primitive over a descriptor that hands out fewer bytes per
// call than asked, as Linux does for any read above 0x7ffff000 bytes and a
// pipe does for any read above what it holds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "core/FileAccess.h"

namespace {

TEST(FileAccessPosix, ReadGathersPartialReadsUpToTheCount) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string sent(300000, '\0');
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = char(i * 7);
  std::thread writer([&] {
    for (size_t offset = 0; offset < sent.size(); offset += 1000) {
      ASSERT_EQ(write(ends[1], sent.data() + offset, 1000), 1000);
    }
    close(ends[1]);
  });
  FormatRecord record{};
  record.posixFileDescriptor = ends[0];
  std::string received(sent.size(), 'x');
  uint32_t count_read = 0;
  EXPECT_EQ(ReadFileBytes(&record, received.data(), uint32_t(sent.size()), &count_read), noErr);
  writer.join();
  EXPECT_EQ(count_read, sent.size());
  EXPECT_EQ(received, sent);

  // The stream has ended: a further read is short and fails.
  EXPECT_EQ(ReadFileBytes(&record, received.data(), 1, &count_read), readErr);
  close(ends[0]);
}

}  // namespace
