// Estimate through the loaded module: a bound from the document size, in 64
// bits, with the field's largest value when it does not fit.

#include <climits>

#include "host/EstimateSequence.h"
#include "tests/scenario/ScenarioSupport.h"

namespace {

struct EstimateCase {
  const char* name;
  int32_t width;
  int32_t height;
  int16_t planes;
  int16_t plane_bytes;
  bool host_32bit;
  int32_t expected_max;
};

// The plug-in's settings are its defaults (lossy): the size is rounded up to
// whole macroblocks of 16 x 16 pixels.
const EstimateCase kEstimateCases[] = {
    {"Small", 100, 50, 4, 1, true, 4 * 1 * 64 * 112 + 200},
    {"SixteenBitFields", 100, 50, 4, 1, false, 4 * 1 * 64 * 112 + 200},
    // In 32 bits these wrap: to a negative count, and to exactly 200.
    {"SixteenBitSamplesPastTheField", 20000, 20000, 4, 2, true, INT32_MAX},
    {"ProductOfTwoToTheThirtySecond", 65536, 65536, 1, 1, true, INT32_MAX},
    {"JustFits", 32752, 16368, 4, 1, true, 32752 * 16368 * 4 + 200},
    {"FarTooLarge", 300000, 300000, 4, 4, true, INT32_MAX},
    {"EmptyDocument", 0, 0, 4, 1, true, 200},
};

void PrintTo(const EstimateCase& c, std::ostream* os) { *os << c.name; }

class EstimateScenario : public testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateScenario, ReportsTwentyToTheSizeBound) {
  const EstimateCase& c = GetParam();
  SimulatedHost host(ModuleUnderTest());
  DescribeDocumentForEstimate(&host.record(), c.width, c.height, c.planes, c.plane_bytes, 1);
  host.record().HostSupports32BitCoordinates = c.host_32bit ? 1 : 0;
  host.record().maxData = 1 << 20;
  int marker = 0;
  host.record().data = &marker;  // estimate start must leave no data request
  const EstimateOutcome outcome = RunEstimate(host);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(host.record().maxData, 0);
  EXPECT_EQ(outcome.continue_calls, 0);
  EXPECT_EQ(outcome.min_data_bytes, 20);
  EXPECT_EQ(outcome.max_data_bytes, c.expected_max);
  EXPECT_EQ(host.record().PluginUsing32BitCoordinates, c.host_32bit ? 1 : 0);
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

INSTANTIATE_TEST_SUITE_P(Documents, EstimateScenario, testing::ValuesIn(kEstimateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
