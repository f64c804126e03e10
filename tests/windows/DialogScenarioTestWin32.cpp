// The dialogs through the loaded module, as the image editor runs them. For a
// save the simulated host runs the whole sequence without scripting, so the
// plug-in shows its options dialog, and DialogDriver answers it. What the
// preview encoded is seen from the host's side: the caption, the file the
// host ends up with, and how often the host's pixels were read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "host/Document.h"
#include "host/GdiDisplayPixels.h"
#include "host/PluginModule.h"
#include "host/SaveSequence.h"
#include "plugin/AboutBoxText.h"
#include "plugin/LumivaneDialog.h"
#include "plugin/PreviewText.h"
#include "resources/ResourceIds.h"
#include "tests/support/ModuleUnderTest.h"
#include "tests/windows/DialogDriver.h"

namespace {

// Binary mode keeps Windows from translating line ends, so size() is the file's true length. A
// file that cannot be opened gives an empty string, just as an empty file does.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// GetTempPathA ends the folder with a backslash, so the name is appended directly. The stream is a
// temporary that closes at the end of its statement, so the bytes are on disk and the file is free
// before the path is returned.
std::string ScratchFile(const std::string& name, const std::string& bytes) {
  char folder[MAX_PATH] = {};
  GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + "lumivane-dialog-" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The pattern depends only on the byte's index, so equal sizes give equal pictures. Sums wrap at
// 256: byte 97 is 97 * 5 + 1 = 486, stored as 230. Alpha bytes follow the same formula, so
// transparency varies too.
Document Picture(int32_t width, int32_t height) {
  RgbaImage image{width, height, {}};
  image.rgba.resize(size_t(width) * height * 4);
  for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = uint8_t(i * 5 + i / 97);
  return MakeDocument({image}, {u"Background"}, plugInModeRGBColor, 8);
}

// A save with the dialog: no scripting parameters at all, as a first save.
SaveOutcome SaveWithDialog(SimulatedHost& host, const Document& document, const std::string& path,
                           DialogDriver::Script script,
                           FileAccess output_access = FileAccess::kCreate) {
  bool seen = false;
  SaveOutcome outcome;
  {
    // The driver has to exist before RunSave, because the dialog opens inside that call. It leaves
    // scope before seen is read.
    DialogDriver driver("Lumivane", [&](DialogDriver& d) {
      seen = true;
      script(d);
    });
    SaveRequest request;
    request.document = &document;
    request.output_path = path;
    request.output_access = output_access;
    request.scripting = false;
    outcome = RunSave(host, request);
  }
  // A non-fatal check, since ASSERT macros cannot be used in a function that returns a value. The
  // caller still gets the outcome.
  EXPECT_TRUE(seen) << "the dialog never appeared";
  return outcome;
}

}  // namespace

TEST(SaveDialogScenario, ThePreviewsFileIsWrittenAndTheNextSaveStartsFromTheAcceptedSettings) {
  SimulatedHost host(ModuleUnderTest());
  host.hooks().display_pixels = GdiDisplayPixels;
  const Document document = Picture(96, 64);
  const std::string path = ScratchFile("accepted.webp", "");

  std::string caption;
  int reads_before_ok = -1;
  HWND owner = nullptr;
  SaveOutcome outcome = SaveWithDialog(host, document, path, [&](DialogDriver& d) {
    owner = GetWindow(d.dialog(), GW_OWNER);
    EXPECT_FALSE(d.Checked(IDC_PREVIEW_BOX));
    d.Click(IDC_PREVIEW_BOX);
    d.MoveSlider(IDC_QUALITY_SLIDER, 55);
    ASSERT_TRUE(d.WaitPreview());
    caption = d.Text(IDC_PREVIEW_BOX);
    reads_before_ok = host.faults().CallCount(HostCall::kChannelPortsReadPixels);
    d.Click(IDOK);
  });
  ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
  EXPECT_EQ(outcome.file_problem, "");
  ASSERT_NE(host.main_window(), 0);
  EXPECT_EQ(owner, reinterpret_cast<HWND>(host.main_window())) << "the host's window owns it";
  const std::string written = FileBytes(path);
  EXPECT_EQ(caption, PreviewSizeCaption(written.size()));
  EXPECT_GT(reads_before_ok, 0);
  EXPECT_EQ(host.faults().CallCount(HostCall::kChannelPortsReadPixels), reads_before_ok)
      << "write start encoded again instead of writing the preview's file";

  // The next save opens where this one was accepted, preview included; its
  // Cancel leaves the settings and the file as they were.
  const int draws = host.faults().CallCount(HostCall::kDisplayPixels);
  outcome = SaveWithDialog(
      host, document, path,
      [&](DialogDriver& d) {
        EXPECT_TRUE(d.Checked(IDC_PREVIEW_BOX));
        EXPECT_EQ(d.SliderPosition(IDC_QUALITY_SLIDER), 55);
        ASSERT_TRUE(d.WaitPreview());
        EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), caption);
        d.MoveSlider(IDC_QUALITY_SLIDER, 5);
        d.Click(IDCANCEL);
      },
      FileAccess::kWriteOnly);  // the host keeps the file as it is; only the plug-in could change
                                // it
  EXPECT_EQ(outcome.result, userCanceledErr);
  EXPECT_TRUE(FileBytes(path) == written) << "the cancelled save changed the file";
  EXPECT_GT(host.faults().CallCount(HostCall::kDisplayPixels), draws);

  outcome = SaveWithDialog(
      host, document, path,
      [&](DialogDriver& d) {
        EXPECT_EQ(d.SliderPosition(IDC_QUALITY_SLIDER), 55) << "the cancelled change is not kept";
        d.Click(IDCANCEL);
      },
      FileAccess::kWriteOnly);
  EXPECT_EQ(outcome.result, userCanceledErr);
  host.CheckTeardown();
  EXPECT_TRUE(host.violations().empty()) << host.violations().Report();
}

// OK while the preview's job runs, through the module: a job of the
// dialog's settings finishes and its file is written, with no read of the
// host's pixels after the one gathering of options start, byte for byte the
// file of a save without the dialog; a job stopped by a change just before
// leaves no file, and write start gathers and encodes once.
TEST(SaveDialogScenario, OkDuringAJobWritesItsFileOrWriteStartEncodesOnce) {
  // Noise, so that a lossless job at Slowest outlasts the change and OK.
  RgbaImage image{1500, 1000, {}};
  image.rgba.resize(size_t(image.width) * image.height * 4);
  uint32_t noise = 2463534242u;
  for (uint8_t& byte : image.rgba) {
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    byte = uint8_t(noise);
  }
  const Document document = MakeDocument({image}, {u"Background"}, plugInModeRGBColor, 8);
  const struct {
    const char* name;
    bool other_settings;
  } cases[] = {{"a job of the dialog's settings", false}, {"a job stopped by a change", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedHost host(ModuleUnderTest());
    host.hooks().display_pixels = GdiDisplayPixels;
    const std::string path = ScratchFile("ok-during-job.webp", "");
    int gathering_reads = -1;
    const SaveOutcome outcome = SaveWithDialog(host, document, path, [&](DialogDriver& d) {
      gathering_reads = host.faults().CallCount(HostCall::kChannelPortsReadPixels);
      if (c.other_settings) {
        d.Type(IDC_QUALITY_BOX, "100");
        d.Click(IDC_SLOWEST_BUTTON);
      }
      d.Click(IDC_PREVIEW_BOX);
      EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), kPreviewPendingCaption);
      if (c.other_settings) {
        // Two messages in a row: the stopped job has not heard the stop yet.
        SendMessageA(d.Item(IDC_DEFAULT_BUTTON), BM_CLICK, 0, 0);
        SendMessageA(d.Item(IDOK), BM_CLICK, 0, 0);
      } else {
        d.Press(VK_RETURN);
      }
      EXPECT_TRUE(d.WaitClosed(300));
    });
    ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
    EXPECT_EQ(outcome.file_problem, "");
    ASSERT_GT(gathering_reads, 0);
    EXPECT_EQ(host.faults().CallCount(HostCall::kChannelPortsReadPixels),
              gathering_reads * (c.other_settings ? 2 : 1))
        << "write start's gatherings for its encodes";

    // The same settings saved without the dialog: write start's own file.
    const std::string replayed_path = ScratchFile("ok-during-job-replayed.webp", "");
    ActionSaveSettings settings;
    if (c.other_settings) {
      settings.quality = 100;
      settings.compression = 1;
    }
    ASSERT_EQ(RunSave(host, ReplayedSaveRequest(document, replayed_path, settings)).result, 0);
    EXPECT_TRUE(FileBytes(replayed_path) == FileBytes(path)) << "the file is not write start's";
    host.CheckTeardown();
    EXPECT_TRUE(host.violations().empty()) << host.violations().Report();
  }
}

TEST(SaveDialogScenario, AHostThatCannotDrawGetsAnUnavailablePreviewAndStillSaves) {
  SimulatedHost host(ModuleUnderTest());
  host.hooks().display_pixels = GdiDisplayPixels;
  host.faults().FailEveryCall(HostCall::kDisplayPixels, paramErr);
  const Document document = Picture(40, 30);
  const std::string path = ScratchFile("undrawn.webp", "");
  const SaveOutcome outcome = SaveWithDialog(host, document, path, [&](DialogDriver& d) {
    d.Click(IDC_PREVIEW_BOX);
    ASSERT_TRUE(d.WaitPreview());
    // The finished job's size shows first; the paint that cannot draw it
    // then marks the preview unavailable.
    EXPECT_TRUE(d.WaitText(IDC_PREVIEW_BOX, "Preview is unavailable.")) << d.Text(IDC_PREVIEW_BOX);
    EXPECT_FALSE(d.Checked(IDC_PREVIEW_BOX));
    d.Click(IDOK);
  });
  ASSERT_EQ(outcome.result, 0) << outcome.failed_step;
  EXPECT_EQ(outcome.file_problem, "");
  EXPECT_FALSE(FileBytes(path).empty()) << "write start encodes when the preview has no file";
  host.CheckTeardown();
  EXPECT_TRUE(host.violations().empty()) << host.violations().Report();
}

// The preview's worker is a thread of the module. Once the save has ended and
// the host has unloaded the module, threads still start and end: nothing of
// the module stays behind to be called when a thread ends (a per-thread
// destructor of its C++ runtime would be, and crash the process).
TEST(SaveDialogScenario, TheModuleUnloadsCleanlyAfterAPreviewOnItsWorker) {
  // A copy of its own, so that this load is the module's only one.
  char folder[MAX_PATH] = {};
  GetTempPathA(sizeof folder, folder);
  const std::string copy = std::string(folder) + "lumivane-unload.8bi";
  ASSERT_TRUE(CopyFileA(ModuleUnderTest().path().c_str(), copy.c_str(), FALSE));
  std::string error;
  std::unique_ptr<PluginModule> module = PluginModule::Load(copy, &error);
  ASSERT_NE(module, nullptr) << error;
  {
    SimulatedHost host(*module);
    host.hooks().display_pixels = GdiDisplayPixels;
    const Document document = Picture(200, 150);
    const SaveOutcome outcome =
        SaveWithDialog(host, document, ScratchFile("unload.webp", ""), [&](DialogDriver& d) {
          d.Click(IDC_PREVIEW_BOX);
          ASSERT_TRUE(d.WaitPreview());
          d.Click(IDOK);
        });
    EXPECT_EQ(outcome.result, 0) << outcome.failed_step;
    host.CheckTeardown();
  }
  module.reset();
  EXPECT_EQ(GetModuleHandleA(copy.c_str()), nullptr) << "the module is still loaded";
  HANDLE thread = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  CloseHandle(thread);
  DeleteFileA(copy.c_str());
}

TEST(AboutScenario, TheLinkBrowsesThroughTheHostOncePerClickWithTheSuiteAcquiredOnce) {
  SimulatedHost host(ModuleUnderTest());
  host.ResetRecord();
  bool seen = false;
  HWND owner = nullptr;
  {
    DialogDriver driver("About Lumivane", [&](DialogDriver& d) {
      seen = true;
      owner = GetWindow(d.dialog(), GW_OWNER);
      // Three clicks in one opening of the box must yield three equal URLs but a single
      // acquisition of the suite, so both counts are checked after the box has closed.
      d.Click(10);
      d.Click(10);
      d.Click(10);
      // Return goes to the dialog window itself, because the template's OK button is hidden and
      // disabled.
      SendMessageA(d.dialog(), WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(host.Call(formatSelectorAbout), 0);
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(owner, reinterpret_cast<HWND>(host.main_window())) << "the host's window owns it";
  EXPECT_EQ(host.browsed_urls(), std::vector<std::string>(3, std::string(kDocumentationUrl)));
  EXPECT_EQ(host.faults().CallCount(HostCall::kAcquireGetFileListSuite), 1);
  host.CheckTeardown();
  EXPECT_TRUE(host.violations().empty()) << host.violations().Report();
}
