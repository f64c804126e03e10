// A host that offers POSIX I/O, also where it hands over a file handle and no
// descriptor: the plug-in claims POSIX I/O only where it reads and writes
// through the descriptor, and opens and saves either way.

#include "host/OpenSequence.h"
#include "host/SaveSequence.h"
#include "tests/scenario/ScenarioSupport.h"
#include "tests/support/WebPFiles.h"

namespace {

TEST(PosixFileAccess, TheClaimFollowsTheAccessThePluginUses) {
  SimulatedHost host(ModuleUnderTest());
  host.set_offers_posix_io(true);

  const test_webp::Bytes file =
      test_webp::EncodeStill(4, 3, test_webp::TestPattern(4, 3), /*lossless=*/true);
  const std::string path =
      WriteScratchFile("posix-open.webp", std::string(file.begin(), file.end()));
  OpenDocument opened;
  std::string error;
  ASSERT_TRUE(OpenWebPFile(host, path, {}, &opened, &error)) << error;
  EXPECT_EQ(opened.result, noErr);
  EXPECT_EQ(opened.CompositeRgba(), test_webp::DecodeFrames(file).frames.at(0).rgba);

  const Document document = MakeDocument({RgbaImage{3, 2, std::vector<uint8_t>(24, 90)}},
                                         {u"Background"}, plugInModeRGBColor, 8);
  SaveRequest request;
  request.document = &document;
  request.output_path = WriteScratchFile("posix-save.webp", "");
  request.play_info = plugInDialogDontDisplay;
  const SaveOutcome saved = RunSave(host, request);
  EXPECT_EQ(saved.result, noErr) << saved.failed_step;
  EXPECT_EQ(saved.file_problem, "");

  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

}  // namespace
