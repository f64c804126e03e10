#include <gtest/gtest.h>

#include "FakeBufferSuite.h"
#include "common/HostBuffer.h"
#include "common/HostSuites.h"

namespace {

TEST(HostBuffer, AllocatesExactlyTheSizeAskedAndFreesIt) {
  FakeBufferSuite host;
  HostBuffer slot = nullptr;
  int16_t result = 0;
  AllocateHostBuffer(108, &slot, &result);
  EXPECT_EQ(result, 0);
  EXPECT_NE(slot, nullptr);
  EXPECT_EQ(host.requests, std::vector<uint32_t>{108});
  FreeHostBuffer(&slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(host.live, 0);
}

TEST(HostBuffer, RefusedOrShortBlocksLeaveTheSlotEmpty) {
  for (bool refuse : {true, false}) {
    FakeBufferSuite host;
    host.refuse = refuse;
    host.shortfall = refuse ? 0 : 1;
    HostBuffer slot = nullptr;
    int16_t result = 0;
    AllocateHostBuffer(64, &slot, &result);
    EXPECT_EQ(result, memFullErr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(host.live, 0) << "a short block goes back to the host";
  }
}

TEST(HostBuffer, NoSlotIsAParameterError) {
  FakeBufferSuite host;
  int16_t result = 0;
  AllocateHostBuffer(64, nullptr, &result);
  EXPECT_EQ(result, paramErr);
  EXPECT_TRUE(host.requests.empty());
  FreeHostBuffer(nullptr);
  EXPECT_EQ(host.disposes, 0);
}

TEST(HostBuffer, FreeingAnEmptySlotStillAsksTheHost) {
  FakeBufferSuite host;
  HostBuffer slot = nullptr;
  FreeHostBuffer(&slot);
  EXPECT_EQ(host.disposes, 1);
}

TEST(HostBuffer, WithoutAHostTheCallThrows) {
  SetBasicSuite(nullptr);
  HostBuffer slot = nullptr;
  int16_t result = 0;
  EXPECT_THROW(AllocateHostBuffer(8, &slot, &result), HostSuiteUnavailable);
}

}  // namespace
