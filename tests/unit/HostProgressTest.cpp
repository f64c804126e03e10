// The host's progress bar during a save: what reaches progressProc and when
// abortProc is polled.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/HostProgress.h"

namespace {

// What the host's callbacks saw; they take no context, so it lives here.
std::vector<std::pair<int32_t, int32_t>> reports;
int polls = 0;
bool user_cancels = false;

void RecordProgress(int32_t done, int32_t total) { reports.emplace_back(done, total); }
Boolean RecordPoll() {
  ++polls;
  return user_cancels;
}

class HostProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    polls = 0;
    user_cancels = false;
    record_.progressProc = RecordProgress;
    record_.abortProc = RecordPoll;
  }

  FormatRecord record_{};
};

// A report no further than the last is neither passed on nor polled for, so
// the host's bar never runs backwards; done is kept within 0 and total.
TEST_F(HostProgressTest, ReportsOnlyRise) {
  HostProgress progress(&record_);
  for (const auto& [done, total] : std::vector<std::pair<int64_t, int64_t>>{
           {1, 10}, {1, 10}, {0, 10}, {3, 10}, {2, 10}, {-5, 10}, {25, 10}, {12, 10}}) {
    EXPECT_TRUE(progress.Advance(done, total)) << done;
  }
  const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 10}, {3, 10}, {10, 10}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(polls, 3);
}

// Once the user cancelled, every later report says so without asking again.
TEST_F(HostProgressTest, ACancelStaysWithoutPollingAgain) {
  HostProgress progress(&record_);
  EXPECT_TRUE(progress.Advance(1, 4));
  user_cancels = true;
  EXPECT_FALSE(progress.Advance(2, 4));
  EXPECT_TRUE(progress.cancelled());
  user_cancels = false;
  EXPECT_FALSE(progress.Advance(3, 4));
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(reports.size(), 2u);
}

// A host without the callbacks shows no bar and offers no cancel.
TEST_F(HostProgressTest, WithoutCallbacksEveryReportGoesOn) {
  record_.progressProc = nullptr;
  record_.abortProc = nullptr;
  HostProgress progress(&record_);
  EXPECT_TRUE(progress.Advance(1, 2));
  EXPECT_TRUE(progress.Advance(2, 2));
  HostProgress without_record(nullptr);
  EXPECT_TRUE(without_record.Advance(1, 2));
}

}  // namespace
