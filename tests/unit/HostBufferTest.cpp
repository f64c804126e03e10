#include <gtest/gtest.h>

#include "core/HostBuffer.h"
#include "core/HostSuites.h"
#include "tests/unit/FakeBufferSuite.h"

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

// A release runs in destructors: it never throws, and a block that cannot go
// back yet stays reachable, in its slot or, for a slot that is going away, in
// the module's list until the suite can be reached again.
TEST(HostBuffer, ABlockThatCannotGoBackIsKept) {
  static_assert(noexcept(FreeHostBuffer(nullptr)));
  static_assert(noexcept(FreeTransientHostBuffer(nullptr)));
  FakeBufferSuite host;
  HostBuffer kept = nullptr;
  HostBuffer transient = nullptr;
  int16_t result = 0;
  AllocateHostBuffer(16, &kept, &result);
  AllocateHostBuffer(16, &transient, &result);
  ASSERT_EQ(result, 0);
  ReleaseHostSuites();
  host.RefuseSuite(true);
  FreeHostBuffer(&kept);
  EXPECT_NE(kept, nullptr);
  FreeTransientHostBuffer(&transient);
  EXPECT_EQ(transient, nullptr);
  EXPECT_EQ(StrandedHostBlockCount(), 1u);
  EXPECT_EQ(host.live, 2);

  host.RefuseSuite(false);
  FreeHostBuffer(&kept);  // hands back the stranded block too
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(StrandedHostBlockCount(), 0u);
  EXPECT_EQ(host.live, 0);
}

TEST(HostBuffer, WithoutAHostTheCallThrows) {
  SetBasicSuite(nullptr);
  HostBuffer slot = nullptr;
  int16_t result = 0;
  EXPECT_THROW(AllocateHostBuffer(8, &slot, &result), HostSuiteUnavailable);
}

}  // namespace
