// A save without scripting parameters shows the options dialog; natively
// there is no window system, so the dialog cannot be created and the save is
// cancelled. (Under Windows the dialog opens; its tests drive it.)

#include <fstream>
#include <iterator>

#include "host/SaveSequence.h"
#include "tests/scenario/ScenarioSupport.h"

namespace {

TEST(SaveScenario, WithoutScriptingTheDialogIsShownAndNativelyCancels) {
  SimulatedHost host(ModuleUnderTest());
  const Document document =
      MakeDocument({RgbaImage{4, 4, std::vector<uint8_t>(64, 200)}}, {}, plugInModeRGBColor, 8);
  const std::string path = WriteScratchFile("cancelled.webp", "");
  SaveRequest request;
  request.document = &document;
  request.output_path = path;
  request.scripting = false;
  const SaveOutcome outcome = RunSave(host, request);
  EXPECT_EQ(outcome.result, userCanceledErr);
  EXPECT_EQ(outcome.failed_step, "options start");
  std::ifstream written(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "");
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

}  // namespace
