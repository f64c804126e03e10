// The resources of the built Lumivane.8bi, read as Windows and the host read
// them: loaded as an image resource file, looked up by type, id and language.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LumivaneVersion.h"
#include "host/PropertyList.h"
#include "resources/ResourceIds.h"
#include "tests/resources/ExpectedResources.h"
#include "tests/resources/ResourceDecoding.h"

namespace {

// Sublanguage 1 shifted left by 10, plus primary language 9, gives 1033, the number that ends each
// entry in the enumeration test's expected set.
constexpr WORD kEnglishUS = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Resource types and names as text: a name, or "#number".
std::string ResourceName(LPCSTR name) {
  // A numbered resource has its number in the pointer itself, which must not be read as a string:
  // 16000 becomes "#16000". Only a real name is a pointer to text.
  return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : name;
}

// Shares one mapping of the module among the tests of the suite. It is mapped as data with an
// image's resource layout, so none of its code runs and the handle is good for resource lookups,
// not for calling into it.
class ModuleResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* path = std::getenv("LUMIVANE_MODULE");
    ASSERT_NE(path, nullptr) << "LUMIVANE_MODULE is not set";
    module_ =
        LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot load " << path << ": error " << GetLastError();
  }
  static void TearDownTestSuite() {
    // The handle is still null when the set-up stopped at one of its assertions.
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
  }

  // The bytes of one resource in US English; empty when it is missing.
  static std::basic_string<uint8_t> Resource(LPCSTR type, LPCSTR name) {
    HRSRC found = FindResourceExA(module_, type, name, kEnglishUS);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    // This points into the mapped module and needs no release of its own. The bytes are copied out
    // with an explicit size, because binary resources may contain zeros that would end a C string.
    const void* bytes = LockResource(loaded);
    return std::basic_string<uint8_t>(static_cast<const uint8_t*>(bytes),
                                      SizeofResource(module_, found));
  }

  static HMODULE module_;
};

HMODULE ModuleResources::module_ = nullptr;

TEST_F(ModuleResources, CarriesExactlyTheFiveResourcesInUSEnglish) {
  std::set<std::string> found;
  // The enumeration callbacks are plain function pointers, so their lambdas cannot capture
  // anything. This record travels through the LONG_PTR parameter instead and carries the current
  // type and name down to the innermost callback, which has the language and inserts the whole
  // entry.
  struct Walk {
    std::set<std::string>* found;
    std::string type, name;
  } walk{&found, "", ""};
  EnumResourceTypesA(
      module_,
      [](HMODULE module, LPSTR type, LONG_PTR param) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(param);
        w->type = ResourceName(type);
        EnumResourceNamesA(
            module, type,
            [](HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) -> BOOL {
              auto* w = reinterpret_cast<Walk*>(param);
              w->name = ResourceName(name);
              EnumResourceLanguagesA(
                  module, type, name,
                  [](HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param) -> BOOL {
                    auto* w = reinterpret_cast<Walk*>(param);
                    w->found->insert(w->type + " " + w->name + " " + std::to_string(language));
                    // TRUE continues an enumeration at each of the three levels; FALSE would end
                    // it early and leave later resources out of the set.
                    return TRUE;
                  },
                  param);
              return TRUE;
            },
            param);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&walk));
  // Dialogs are type 5, the manifest type 24, the version information type
  // 16; no string table.
  const std::string options = "#5 #" + std::to_string(IDD_OPTIONS) + " 1033";
  const std::string about = "#5 #" + std::to_string(IDD_ABOUT) + " 1033";
  // Comparing whole sets catches an extra resource, or a second language of a known one, as well
  // as a missing one. The order of enumeration does not matter.
  EXPECT_EQ(found, (std::set<std::string>{"PIPL #16000 1033", "AETE #16000 1033", options, about,
                                          "#24 #2 1033", "#16 #1 1033"}));
}

// What Windows shows in the file's properties, read as Explorer reads it.
TEST_F(ModuleResources, VersionInformationCarriesTheProjectVersion) {
  const char* path = std::getenv("LUMIVANE_MODULE");
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  ASSERT_GT(size, 0u) << "error " << GetLastError();
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));

  // VerQueryValueA returns pointers into info, so info has to outlive value and everything cast
  // from it.
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &value, &length));
  // The root block is checked to have the structure's size before its fields are read through the
  // cast.
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(LUMIVANE_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Each half packs two 16-bit numbers. Version 1.2.3 would give 1 << 16 | 2 = 0x00010002 here and
  // 3 << 16 = 0x00030000 in the low half, whose last number is zero.
  EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  const std::pair<const char*, std::string> texts[] = {
      {"CompanyName", "Tarvex"},
      {"FileDescription", "Lumivane: WebP file-format plug-in for Adobe Photoshop"},
      {"FileVersion", LUMIVANE_VERSION},
      {"InternalName", "Lumivane"},
      {"LegalCopyright", LUMIVANE_COPYRIGHT},
      {"OriginalFilename", "Lumivane.8bi"},
      {"ProductName", "Lumivane"},
      {"ProductVersion", LUMIVANE_VERSION},
  };
  for (const auto& [name, expected] : texts) {
    // The block's name is the language and the code page in hexadecimal: 0409 is 1033, US English,
    // and 04B0 is 1200, Unicode.
    const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    ASSERT_TRUE(VerQueryValueA(info.data(), key.c_str(), &value, &length)) << name;
    EXPECT_EQ(std::string(static_cast<const char*>(value)), expected) << name;
  }
}

TEST_F(ModuleResources, PropertyListMatchesTheTableAndPassesTheHostCheck) {
  const auto pipl = Resource("PIPL", MAKEINTRESOURCEA(16000));
  // The module of this build carries the key of the processor it is built for,
  // which is this program's.
  ExpectPropertyListMatchesTable(pipl.data(), pipl.size(), HostEntryPointKey());
  // The bytes above were fetched by this fixture; the host's check gets only the module handle and
  // has to find the property list itself, so the lookup is tested along with the contents.
  EXPECT_EQ(CheckModulePropertyList(module_), "");
}

TEST_F(ModuleResources, TerminologyMatchesTheTable) {
  const auto aete = Resource("AETE", MAKEINTRESOURCEA(16000));
  ExpectTerminologyMatchesTable(aete.data(), aete.size());
}

TEST_F(ModuleResources, ManifestRunsAsInvokerWithoutUIAccess) {
  // Windows looks for a DLL's manifest under id 2; id 1 is the one for programs.
  const auto bytes = Resource(RT_MANIFEST, MAKEINTRESOURCEA(2));
  const std::string manifest(bytes.begin(), bytes.end());
  // The search is for literal text, so another attribute order, spacing or quoting would fail even
  // where the XML means the same.
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
            std::string::npos)
      << manifest;
  // The dialogs' common controls come from this activation context.
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos);
}

// One row of a dialog's table, filled by position, so the order of the fields matters. Positions
// and sizes are in dialog units, not pixels. The text is only pointed to and has to live until
// ExpectControls returns.
struct ExpectedControl {
  uint16_t id;
  ControlClass control_class;
  const char* text;
  int16_t x, y, cx, cy;
  uint32_t style;
};

// Compares controls by index, not by id, because the order in a template is also the tab order:
// two swapped controls fail although both are present. The count is asserted first, since the loop
// indexes the decoded controls by the expected length.
void ExpectControls(const DialogTemplate& dialog, const std::vector<ExpectedControl>& expected) {
  ASSERT_EQ(dialog.controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const DialogControl& got = dialog.controls[i];
    const ExpectedControl& want = expected[i];
    SCOPED_TRACE("control " + std::to_string(want.id));
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.control_class, want.control_class);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(got.style, want.style) << std::hex << got.style;
    EXPECT_EQ(got.ex_style, 0u);
    // The about box comes through here too, and its plain template format has no help id field, so
    // the decoder has to report 0 for it.
    EXPECT_EQ(got.help_id, 0u);
    EXPECT_EQ(got.creation_data_size, 0u);
  }
}

// Styles, from the bits the templates name: child 0x40000000, visible
// 0x10000000, clip siblings 0x04000000, disabled 0x08000000, border 0x00800000,
// group 0x00020000, tab stop 0x00010000.
constexpr auto kButton = ControlClass::kButton;
constexpr auto kEdit = ControlClass::kEdit;
constexpr auto kStatic = ControlClass::kStatic;
constexpr auto kTrackbar = ControlClass::kTrackbar;
// The low 16 bits belong to the control's class, so one value differs in meaning between classes:
// 1 is a default push button for a button, but centred text for a static control.
constexpr uint32_t kDefaultPushButton = 0x50010001;  // BS_DEFPUSHBUTTON, tab stop
constexpr uint32_t kPushButton = 0x50010000;         // tab stop
constexpr uint32_t kLeftText = 0x50000000;
constexpr uint32_t kCentredHiddenText = 0x40000001;  // SS_CENTER, not visible
constexpr uint32_t kRightText = 0x50000002;
constexpr uint32_t kGroupBox = 0x50000007;
constexpr uint32_t kGroupBoxStartingAGroup = 0x50020007;
constexpr uint32_t kClippedGroupBox = 0x54000007;   // clipped by its siblings
constexpr uint32_t kTrackbarStyle = 0x50010018;     // TBS_BOTH | TBS_NOTICKS, tab stop
// Adds up as child 0x40000000, visible 0x10000000, border 0x00800000, tab stop 0x00010000,
// ES_AUTOHSCROLL 0x80 and ES_CENTER 0x01.
constexpr uint32_t kNumberBox = 0x50810081;         // ES_CENTER | ES_AUTOHSCROLL, border, tab stop
constexpr uint32_t kRadioButton = 0x50000009;       // BS_AUTORADIOBUTTON
// A group runs to the next control with the group bit. In the options dialog that is the Metadata
// box, so the arrow keys and the automatic clearing stay among the three compression buttons.
constexpr uint32_t kFirstRadioButton = 0x50030009;  // a group and its tab stop
constexpr uint32_t kCheckBox = 0x50010003;          // BS_AUTOCHECKBOX, tab stop
constexpr uint32_t kDisabledCheckBox = 0x58010003;

TEST_F(ModuleResources, SaveOptionsDialogMatchesItsTable) {
  const auto bytes = Resource(RT_DIALOG, MAKEINTRESOURCEA(IDD_OPTIONS));
  DialogTemplate dialog;
  ASSERT_TRUE(DecodeDialogTemplate(bytes.data(), bytes.size(), &dialog));
  EXPECT_TRUE(dialog.extended);
  EXPECT_EQ(dialog.style, 0x80C800C8u);
  EXPECT_EQ(dialog.ex_style, 0u);
  EXPECT_EQ(dialog.help_id, 0u);
  EXPECT_EQ(dialog.caption, "Lumivane");
  EXPECT_EQ((std::vector<int>{dialog.x, dialog.y, dialog.cx, dialog.cy}),
            (std::vector<int>{0, 0, 671, 518}));
  EXPECT_EQ(dialog.menu, "");
  EXPECT_EQ(dialog.window_class, "");
  EXPECT_EQ(dialog.point_size, 8);
  // Weight, italic and character set are stored only in extended templates, so the about box's
  // test has no such checks.
  EXPECT_EQ(dialog.weight, 400);
  EXPECT_EQ(dialog.italic, 0);
  EXPECT_EQ(dialog.charset, 1);
  EXPECT_EQ(dialog.typeface, "MS Shell Dlg");
  // The rows follow the template's order. The preview area spans 10 to 660 across and 88 to 508
  // down, inside the preview group's 6 to 665 and 74 to 514. That group overlaps its siblings, so
  // it carries the clipping style, which keeps it from painting over them.
  ExpectControls(
      dialog,
      {
          {IDOK, kButton, "&OK", 612, 6, 50, 14, kDefaultPushButton},
          {IDCANCEL, kButton, "&Cancel", 612, 23, 50, 14, kPushButton},
          {IDC_SETTINGS_LABEL, kStatic, "WebP settings:", 6, 6, 96, 16, kLeftText},
          {IDC_QUALITY_GROUP, kButton, "Quality", 106, 6, 204, 54, kGroupBox},
          {IDC_QUALITY_SLIDER, kTrackbar, "", 140, 18, 100, 15, kTrackbarStyle},
          {IDC_QUALITY_BOX, kEdit, "", 274, 18, 24, 14, kNumberBox},
          {IDC_LOSSY_LABEL, kStatic, "Lossy", 135, 38, 50, 8, kLeftText},
          {IDC_LOSSLESS_LABEL, kStatic, "Lossless", 220, 38, 50, 8, kLeftText},
          {IDC_COMPRESSION_GROUP, kButton, "Compression", 322, 6, 78, 54, kGroupBox},
          {IDC_FASTEST_BUTTON, kButton, "Fastest", 328, 18, 66, 10, kFirstRadioButton},
          {IDC_DEFAULT_BUTTON, kButton, "Default", 328, 30, 66, 10, kRadioButton},
          {IDC_SLOWEST_BUTTON, kButton, "Slowest", 328, 42, 66, 10, kRadioButton},
          {IDC_METADATA_GROUP, kButton, "Metadata", 412, 6, 188, 54, kGroupBoxStartingAGroup},
          {IDC_KEEP_EXIF_BOX, kButton, "Keep EXIF", 418, 18, 80, 10, kDisabledCheckBox},
          {IDC_KEEP_XMP_BOX, kButton, "Keep XMP", 418, 30, 80, 10, kDisabledCheckBox},
          {IDC_KEEP_COLOR_PROFILE_BOX, kButton, "Keep Color Profile", 418, 42, 80, 10,
           kDisabledCheckBox},
          {IDC_LOOP_FOREVER_BOX, kButton, "Loop forever", 508, 18, 80, 10, kCheckBox},
          {IDC_PREVIEW_AREA, kStatic, "", 10, 88, 650, 420, kCentredHiddenText},
          {IDC_PREVIEW_BOX, kButton, "Preview: 12.3 kB", 14, 73, 100, 8, kCheckBox},
          {IDC_FRAME_LABEL, kStatic, "  Frame: ", 446, 73, 48, 8, kRightText},
          {IDC_FRAME_SLIDER, kTrackbar, "", 495, 72, 99, 12, kTrackbarStyle},
          {IDC_FRAME_BOX, kEdit, "", 595, 70, 24, 14, kNumberBox},
          {IDC_DURATION_LABEL, kStatic, "40 ms", 620, 73, 34, 8, kRightText},
          {IDC_PREVIEW_GROUP, kButton, "         ", 6, 74, 659, 440, kClippedGroupBox},
      });
}

TEST_F(ModuleResources, AboutBoxMatchesItsTable) {
  const auto bytes = Resource(RT_DIALOG, MAKEINTRESOURCEA(IDD_ABOUT));
  DialogTemplate dialog;
  ASSERT_TRUE(DecodeDialogTemplate(bytes.data(), bytes.size(), &dialog));
  // A plain template, unlike the extended one of the options dialog.
  EXPECT_FALSE(dialog.extended);
  EXPECT_EQ(dialog.style, 0x80C800C0u);
  EXPECT_EQ(dialog.ex_style, 0u);
  EXPECT_EQ(dialog.caption, "About Lumivane");
  EXPECT_EQ((std::vector<int>{dialog.x, dialog.y, dialog.cx, dialog.cy}),
            (std::vector<int>{0, 0, 200, 90}));
  EXPECT_EQ(dialog.point_size, 8);
  EXPECT_EQ(dialog.typeface, "MS Shell Dlg");
  // The library's version is a placeholder that the box replaces when it opens.
  const std::string text = std::string("Lumivane ") + LUMIVANE_VERSION +
                           "\nWebP 1.2.2\nA Photoshop plug-in for reading and writing WebP files.";
  // Child 0x40000000 plus disabled 0x08000000, without the visible and tab stop bits; the final 1
  // makes it the default button.
  constexpr uint32_t kHiddenDisabledDefault = 0x48000001;
  constexpr uint32_t kHiddenDisabledPush = 0x48000000;
  // OK and Cancel lie within the text's rectangle, for example 171 to 182 inside 10 to 190 across,
  // which works because neither is visible.
  ExpectControls(dialog, {
                             {IDOK, kButton, "OK", 171, 7, 11, 14, kHiddenDisabledDefault},
                             {IDCANCEL, kButton, "Cancel", 172, 24, 10, 14, kHiddenDisabledPush},
                             {IDC_ABOUT_TEXT, kStatic, text.c_str(), 10, 10, 180, 50, kLeftText},
                             {IDC_ABOUT_LINK, kButton, "https://www.rfc-editor.org/rfc/rfc9649", 10,
                              60, 180, 20, kPushButton},
                         });
}

}  // namespace
