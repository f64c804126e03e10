// The entry point's own rules, seen from the host: the state block is made on
// the first call that is not an about request, the ChannelPorts suite is
// acquired once with it, selectors without an operation change nothing, and
// suites are released exactly at the end of a sequence.

#include <cstring>

#include "tests/scenario/ScenarioSupport.h"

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

// Refused, or granted without a suite: either way the first call ends with
// -30900 before any operation, and the acquisition is not tried again.
TEST(EntryPointScenario, ChannelPortsMissingOnTheFirstCallIsNotTriedAgain) {
  for (bool refused : {true, false}) {
    SimulatedHost host(ModuleUnderTest());
    if (refused) {
      host.faults().FailCall(HostCall::kAcquireChannelPortsSuite, 1);
    } else {
      host.suites().GrantWithoutSuite(kPSChannelPortsSuite);
    }
    host.record().maxData = 12345;
    EXPECT_EQ(host.Call(formatSelectorEstimatePrepare), errPlugInHostInsufficient);
    EXPECT_NE(host.data_slot(), 0);
    EXPECT_EQ(host.record().maxData, 12345) << "estimate prepare ran";
    EXPECT_EQ(host.Call(formatSelectorOptionsContinue), 0);
    EXPECT_EQ(host.faults().CallCount(HostCall::kAcquireChannelPortsSuite), 1);
    host.CheckTeardown();
    EXPECT_NO_HOST_VIOLATIONS(host);
  }
}

}  // namespace

namespace {

// A replayed save without its dialog: options start collects the document's
// properties (acquiring the Property suite), gathers nothing and succeeds, so
// the suite stays acquired for the rest of the sequence.
class WithASuiteAcquired : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    host_.record().imageMode = plugInModeRGBColor;
    parameters_.playInfo = plugInDialogDontDisplay;
    host_.record().descriptorParameters = &parameters_;
    ASSERT_EQ(host_.Call(formatSelectorOptionsStart), 0);
    ASSERT_EQ(host_.suites().outstanding(kPIPropertySuite), 1);
  }
  void TearDown() override {
    host_.CheckTeardown();
    EXPECT_NO_HOST_VIOLATIONS(host_);
  }

  SimulatedHost host_{ModuleUnderTest()};
  PIDescriptorParameters parameters_{};
};

class SelectorWithoutOperation : public WithASuiteAcquired {};

// Suites stay acquired across a selector that does nothing, unless the result
// it is given is already a failure.
TEST_P(SelectorWithoutOperation, ReleasesOnlyOnAFailureOnEntry) {
  const int16_t selector = int16_t(GetParam());
  EXPECT_EQ(host_.Call(selector), 0);
  EXPECT_EQ(host_.suites().outstanding(kPIPropertySuite), 1);
  EXPECT_EQ(host_.Call(selector, readErr), readErr);
  EXPECT_EQ(host_.suites().outstanding(kPIPropertySuite), 0);
}

INSTANTIATE_TEST_SUITE_P(Selectors, SelectorWithoutOperation, testing::Values(7, 11, 25, 38, 40));

class SequenceEndWithoutOperation : public WithASuiteAcquired {};

TEST_P(SequenceEndWithoutOperation, ReleasesTheSuites) {
  EXPECT_EQ(host_.Call(int16_t(GetParam())), 0);
  EXPECT_EQ(host_.suites().outstanding(kPIPropertySuite), 0);
}

INSTANTIATE_TEST_SUITE_P(Selectors, SequenceEndWithoutOperation, testing::Values(8, 12));

// A suite the host refuses inside an operation ends it with an exception: the
// host sees -1, nothing is released in that call, and the plug-in answers
// the next call normally.
TEST(EntryPointScenario, AnEscapingExceptionIsMinusOneAndReleasesNothing) {
  SimulatedHost host(ModuleUnderTest());
  host.record().imageMode = plugInModeRGBColor;
  host.faults().FailCall(HostCall::kAcquirePropertySuite, 1);
  EXPECT_EQ(host.Call(formatSelectorOptionsStart), -1);
  EXPECT_EQ(host.faults().CallCount(HostCall::kReleaseSuite), 0);
  EXPECT_EQ(host.Call(formatSelectorEstimateFinish), 0);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

// Without a parameter block, a slot or a result there is nothing the call
// could safely use: it returns at once, asks the host for nothing and writes
// nowhere.
TEST(EntryPointScenario, ANullBlockSlotOrResultTouchesNothing) {
  for (int16_t selector : {formatSelectorAbout, formatSelectorReadStart, formatSelectorOptionsStart,
                           formatSelectorWriteFinish}) {
    for (int missing = 0; missing < 3; ++missing) {
      SCOPED_TRACE(testing::Message() << "selector " << selector << " without " << missing);
      SimulatedHost host(ModuleUnderTest());
      FormatRecord& record = host.record();
      const FormatRecord before = record;
      intptr_t slot = 0;
      int16_t result = 7;
      void* block = selector == formatSelectorAbout ? static_cast<void*>(&host.about_record())
                                                    : static_cast<void*>(&record);
      host.module().entry()(selector, missing == 0 ? nullptr : block,
                            missing == 1 ? nullptr : &slot, missing == 2 ? nullptr : &result);
      EXPECT_EQ(slot, 0);
      EXPECT_EQ(result, 7);
      EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
      EXPECT_TRUE(host.faults().log().empty());
      host.CheckTeardown();
      EXPECT_NO_HOST_VIOLATIONS(host);
    }
  }
}

}  // namespace
