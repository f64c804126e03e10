// The host's routine tables that carry a count: a table too short for a
// routine is a table without that routine, which means what its absence
// means (the profile is not passed or collected, the history note is not
// added), or, where the plug-in cannot do without it, a host that cannot
// serve the operation. The plug-in must never read past the count. The same
// holds for a Handle suite that lacks a routine. And the routines of the
// host's complete tables that the plug-in has no business calling.

#include <functional>

#include "host/OpenSequence.h"
#include "host/SaveSequence.h"
#include "tests/scenario/ScenarioSupport.h"
#include "tests/support/WebPFiles.h"

namespace {

enum class Run { kOpen, kSave };
// What the saved document carries for options start to collect.
enum class Carried { kExifAndProfile, kProfile, kNothing };
// What the action's descriptor keeps, when the host hands one over.
enum class Keep { kNothing, kExif, kProfile };

struct ShortTable {
  const char* name;
  Run run;
  // Cuts one table of the filled record short, or thins the host's suite.
  std::function<void(FormatRecord&)> cut;
  int16_t result;
  const char* failed_step;  // of a save
  // An open that stands: whether the profile and the history note arrived.
  bool profile_passed = true;
  bool history_added = true;
  // A save: whether the host hands over an action's descriptor.
  bool scripted = true;
  Carried carried = Carried::kExifAndProfile;
  Keep keep = Keep::kNothing;
};

void PrintTo(const ShortTable& c, std::ostream* os) { *os << c.name; }

void CutHandleProcs(FormatRecord& r, int16_t count) { r.handleProcs->numHandleProcs = count; }

// Counts one short of the routine that the plug-in needs last from each. The
// routines past the count are still the host's working ones, so a plug-in
// that looked past the count would behave as if the table were whole.
const ShortTable kShortTables[] = {
    // Without unlockProc the profile is not handed over, and the file opens.
    {"HandleProcsWithoutUnlockOnOpen", Run::kOpen, [](FormatRecord& r) { CutHandleProcs(r, 5); },
     noErr, "", /*profile_passed=*/false},
    // Without them the document's profile is not collected; with Keep Color
    // Profile off the save stands.
    {"HandleProcsWithoutUnlockOnSave", Run::kSave, [](FormatRecord& r) { CutHandleProcs(r, 5); },
     noErr, ""},
    {"EmptyHandleProcs", Run::kSave, [](FormatRecord& r) { CutHandleProcs(r, 0); }, noErr, ""},
    // The history note is the only user of the resource procs; without
    // addProc there is none, and the open stands.
    {"ResourceProcsWithoutAdd", Run::kOpen,
     [](FormatRecord& r) { r.resourceProcs->numResourceProcs = 3; }, noErr, "", true, false},
    {"ReadDescriptorProcsWithoutGetBoolean", Run::kSave,
     [](FormatRecord& r) {
       r.descriptorParameters->readDescriptorProcs->numReadDescriptorProcs = 6;
     },
     errPlugInHostInsufficient, "options start"},
    {"WriteDescriptorProcsWithoutPutBoolean", Run::kSave,
     [](FormatRecord& r) {
       r.descriptorParameters->writeDescriptorProcs->numWriteDescriptorProcs = 5;
     },
     errPlugInHostInsufficient, "write finish"},
    // Refused before the host hands over any handle, which could not be
    // given back: on open (EXIF to set).
    {"HandleSuiteWithoutDisposeOnOpen", Run::kOpen,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().Dispose = nullptr; },
     errPlugInHostInsufficient, ""},
    // On save the host is not asked for any metadata (asking whether it is
    // there takes its handle, which could not be read or given back): with
    // every Keep box off the save stands without it, with any Keep box on
    // it is refused, whether the document carries metadata or not. An
    // action's descriptor (which sets a Keep box) needs Dispose itself.
    {"HandleSuiteWithoutDisposeKeepingNothing", Run::kSave,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().Dispose = nullptr; }, noErr, "",
     true, true, /*scripted=*/false},
    {"HandleSuiteWithoutGetSizeKeepingNothing", Run::kSave,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().GetSize = nullptr; }, noErr, "",
     true, true, /*scripted=*/false},
    {"HandleSuiteWithoutSetLockKeepingNothing", Run::kSave,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().SetLock = nullptr; }, noErr, "",
     true, true, /*scripted=*/false},
    {"HandleSuiteWithoutGetSizeKeepingExif", Run::kSave,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().GetSize = nullptr; },
     errPlugInHostInsufficient, "options start", true, true, true, Carried::kExifAndProfile,
     Keep::kExif},
    {"HandleSuiteWithoutSetLockKeepingExif", Run::kSave,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().SetLock = nullptr; },
     errPlugInHostInsufficient, "options start", true, true, true, Carried::kExifAndProfile,
     Keep::kExif},
    {"HandleSuiteWithoutSetLockKeepingExifOfNothing", Run::kSave,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().SetLock = nullptr; },
     errPlugInHostInsufficient, "options start", true, true, true, Carried::kNothing, Keep::kExif},
    // The profile's size is bounded by its handle's.
    {"HandleSuiteWithoutGetSizeKeepingTheProfile", Run::kSave,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().GetSize = nullptr; },
     errPlugInHostInsufficient, "options start", true, true, true, Carried::kProfile,
     Keep::kProfile},
    {"HandleSuiteWithoutGetSizeOnSaveOfAProfile", Run::kSave,
     [](FormatRecord&) { SimulatedHost::Current()->handle_suite().GetSize = nullptr; }, noErr, "",
     true, true, /*scripted=*/false, Carried::kProfile},
};

class RoutineTableTooShort : public testing::TestWithParam<ShortTable> {};

TEST_P(RoutineTableTooShort, EndsWithTheNamedResultAndLeavesNothingBehind) {
  const ShortTable& c = GetParam();
  SimulatedHost host(ModuleUnderTest());
  if (c.run == Run::kOpen) {
    const test_webp::Bytes file = test_webp::WithMetadata(
        test_webp::EncodeStill(3, 3, test_webp::TestPattern(3, 3), true), "exif", "", "profile");
    const std::string path =
        WriteScratchFile("short-table.webp", std::string(file.begin(), file.end()));
    OpenOptions options;
    options.adjust_record = c.cut;
    OpenDocument document;
    std::string error;
    ASSERT_TRUE(OpenWebPFile(host, path, options, &document, &error)) << error;
    EXPECT_EQ(document.result, c.result);
    if (c.result == noErr) {
      EXPECT_EQ(document.exif, "exif");
      EXPECT_EQ(document.icc.has_value(), c.profile_passed);
      EXPECT_EQ(document.history.has_value(), c.history_added);
    }
  } else {
    Document document = MakeDocument({RgbaImage{2, 2, std::vector<uint8_t>(16, 200)}},
                                     {u"Background"}, plugInModeRGBColor, 8);
    if (c.carried == Carried::kExifAndProfile) document.properties[MakeFourCC("EXIF")] = "exif";
    document.has_color_profile = c.carried != Carried::kNothing;
    document.color_profile = "profile";
    ActionSaveSettings settings;
    settings.keep_exif = c.keep == Keep::kExif;
    settings.keep_color_profile = c.keep == Keep::kProfile;
    SaveRequest request =
        ReplayedSaveRequest(document, WriteScratchFile("short-table.webp", ""), settings);
    request.has_descriptor = c.scripted;
    request.adjust_record = c.cut;
    const SaveOutcome outcome = RunSave(host, request);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.failed_step, c.failed_step);
    EXPECT_EQ(outcome.file_problem, "");
  }
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

INSTANTIATE_TEST_SUITE_P(, RoutineTableTooShort, testing::ValuesIn(kShortTables));

TEST(ServedTables, ARoutineThePluginNeverNeedsIsAViolation) {
  SimulatedHost host(ModuleUnderTest());
  host.ResetRecord();
  FormatRecord& record = host.record();
  record.handleProcs->disposeProc(nullptr);
  EXPECT_EQ(record.resourceProcs->countProc(MakeFourCC("hist")), 0);
  ASSERT_EQ(host.violations().texts().size(), 2u) << host.violations().Report();
  EXPECT_EQ(host.violations().texts()[0],
            "HandleProcs.disposeProc called, which the plug-in never needs");
  EXPECT_EQ(host.violations().texts()[1],
            "ResourceProcs.countProc called, which the plug-in never needs");
}

// The records carry what the shipping host puts in them.
TEST(ServedTables, TheRecordsCarryTheHostsSignatureVersionsAndCounts) {
  SimulatedHost host(ModuleUnderTest());
  host.ResetRecord();
  const FormatRecord& record = host.record();
  EXPECT_EQ(record.hostSig, kPhotoshopSignature);
  ASSERT_NE(record.platformData, nullptr);
  EXPECT_EQ(static_cast<const PlatformData*>(record.platformData)->hwnd, host.main_window());
  EXPECT_EQ(record.handleProcs->handleProcsVersion, kCurrentHandleProcsVersion);
  EXPECT_EQ(record.handleProcs->numHandleProcs, 8);
  EXPECT_EQ(record.resourceProcs->resourceProcsVersion, kCurrentResourceProcsVersion);
  EXPECT_EQ(record.resourceProcs->numResourceProcs, 4);
  EXPECT_EQ(record.propertyProcs->numPropertyProcs, 2);
  EXPECT_EQ(host.about_record().platformData, record.platformData);
  EXPECT_EQ(host.about_record().sSPBasic, record.sSPBasic);
}

}  // namespace
