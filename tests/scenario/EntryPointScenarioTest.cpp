// The entry point's own rules, seen from the host: the state block is made on
// the first call that is not an about request, the ChannelPorts suite is
// acquired once with it, selectors without an operation change nothing, and
// suites are released exactly at the end of a sequence.

#include "ScenarioSupport.h"

namespace {

// Selectors that run no operation: the unlisted values and 7, 8, 11, 12, 38, 40.
bool RunsNoOperation(int selector) {
  switch (selector) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 35:
    case 36:
    case 37:
    case 39:
      return false;
    default:
      return true;
  }
}

class EveryFirstCall : public testing::TestWithParam<int> {};

// Whatever the selector, a first call makes the state block (but about does
// not), acquires ChannelPorts exactly once, and leaves the host's accounts
// balanced; a selector without an operation also answers 0 and calls nothing.
TEST_P(EveryFirstCall, MakesTheStateBlockAndKeepsTheAccounts) {
  const int16_t selector = int16_t(GetParam());
  SimulatedHost host(ModuleUnderTest());
  const int16_t result = host.Call(selector);
  if (selector == formatSelectorAbout) {
    EXPECT_EQ(host.data_slot(), 0);
    EXPECT_EQ(host.faults().CallCount(HostCall::kAcquireChannelPortsSuite), 0);
  } else {
    EXPECT_NE(host.data_slot(), 0);
    EXPECT_EQ(host.faults().CallCount(HostCall::kAcquireChannelPortsSuite), 1);
    EXPECT_EQ(host.suites().outstanding(kPSChannelPortsSuite), 1);
  }
  if (RunsNoOperation(selector)) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(host.faults().log().size(), 2u) << "PluginMain and the ChannelPorts acquisition only";
  }
  // A failed operation has released its suites (the host checks that after
  // every call); what is left to release is released by the next end of a
  // sequence.
  host.Call(formatSelectorEstimateFinish);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

INSTANTIATE_TEST_SUITE_P(Selectors, EveryFirstCall, testing::Range(-1, 65),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param < 0
                                      ? std::string("Minus") + std::to_string(-info.param)
                                      : std::to_string(info.param);
                         });

TEST(EntryPointScenario, AboutFirstMakesNoStateBlockAndALaterCallDoes) {
  SimulatedHost host(ModuleUnderTest());
  host.Call(formatSelectorAbout);
  EXPECT_EQ(host.data_slot(), 0);
  EXPECT_EQ(host.Call(formatSelectorOptionsContinue), 0);
  const intptr_t block = host.data_slot();
  EXPECT_NE(block, 0);
  EXPECT_EQ(host.Call(formatSelectorEstimateFinish), 0);
  EXPECT_EQ(host.data_slot(), block);
  EXPECT_EQ(host.faults().CallCount(HostCall::kAcquireChannelPortsSuite), 1);
  EXPECT_NO_HOST_VIOLATIONS(host);
}

TEST(EntryPointScenario, ChannelPortsRefusedOnTheFirstCallIsNotTriedAgain) {
  SimulatedHost host(ModuleUnderTest());
  host.faults().FailCall(HostCall::kAcquireChannelPortsSuite, 1);
  EXPECT_EQ(host.Call(formatSelectorOptionsContinue), errPlugInHostInsufficient);
  EXPECT_NE(host.data_slot(), 0);
  EXPECT_EQ(host.Call(formatSelectorOptionsContinue), 0);
  EXPECT_EQ(host.faults().CallCount(HostCall::kAcquireChannelPortsSuite), 1);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

}  // namespace
