// The options dialog under Wine, driven as a user would from a second thread:
// the core's RunOptionsDialog runs the modal dialog from the module's own
// template while DialogDriver works its controls. What the preview encodes is
// seen through the host: the buffers it asks for, what it draws, the caption
// and the file it leaves behind.
// commctrl.h needs the types of windows.h, so it comes second.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/FrameEncoder.h"
#include "core/MetadataExport.h"
#include "plugin/LumivaneDialog.h"
#include "plugin/OptionsDialog.h"
#include "plugin/PreviewGeometry.h"
#include "plugin/PreviewText.h"
#include "resources/ResourceIds.h"
#include "tests/resources/ResourceDecoding.h"
#include "tests/support/DialogLayoutChecks.h"
#include "tests/windows/DialogDriver.h"
#include "tests/windows/DialogTestHost.h"
#include "tests/windows/Screenshots.h"

namespace {

constexpr char kCaption[] = "Lumivane";

// A gathered frame (blue, green, red, alpha bytes) whose red and green bytes
// spell the pixel's column, so that the first pixel drawn in the detail pane
// tells where the detail region starts.
void FillColumns(PixelBuffer* buffer, int32_t width, int32_t height, uint8_t blue) {
  ASSERT_TRUE(AllocatePixelBuffer(buffer, width, height, 4, 8));
  uint8_t* p = static_cast<uint8_t*>(buffer->data);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, p += 4) {
      p[0] = blue;
      p[1] = static_cast<uint8_t>(x >> 8);
      p[2] = static_cast<uint8_t>(x & 0xFF);
      p[3] = static_cast<uint8_t>(y < height / 2 ? 255 : 160);
    }
  }
}

// Something pleasant to look at for the README's screenshot: soft colour
// gradients with a disc that moves from frame to frame, transparent outside
// a rounded band.
void FillScenery(PixelBuffer* buffer, int32_t width, int32_t height, int frame) {
  ASSERT_TRUE(AllocatePixelBuffer(buffer, width, height, 4, 8));
  uint8_t* p = static_cast<uint8_t*>(buffer->data);
  const int32_t disc_x = width / 5 + frame * width / 6;
  const int32_t disc_y = height / 2;
  const int32_t radius = height / 4;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x, p += 4) {
      const int32_t dx = x - disc_x;
      const int32_t dy = y - disc_y;
      const bool disc = dx * dx + dy * dy < radius * radius;
      p[0] = static_cast<uint8_t>(disc ? 40 : 255 * y / height);
      p[1] = static_cast<uint8_t>(disc ? 200 : 90 + 100 * x / width);
      p[2] = static_cast<uint8_t>(disc ? 250 : 255 - 200 * x / width);
      p[3] = static_cast<uint8_t>(y < height / 10 || y > height * 9 / 10 ? 90 : 255);
    }
  }
}

// Fine noise that takes the encoder a long time at Slowest, so that the
// preview's job is still running while a test acts.
void FillNoise(PixelBuffer* buffer, int32_t width, int32_t height) {
  ASSERT_TRUE(AllocatePixelBuffer(buffer, width, height, 4, 8));
  uint32_t noise = 2463534242u;
  uint8_t* p = static_cast<uint8_t*>(buffer->data);
  for (size_t i = 0; i < static_cast<size_t>(width) * height * 4; ++i) {
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    p[i] = static_cast<uint8_t>(noise);
  }
}

int32_t ColumnOf(const DrawnPixels& drawing) {
  return drawing.first_pixel[0] + 256 * drawing.first_pixel[1];
}

class OptionsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.module_loaded()) << "LUMIVANE_MODULE must name the built module";
    SetMetadataTags(slots_);
  }
  void TearDown() override {
    ReleaseWebPData(&encoded_);
    ClearFrameList(&frames_);
    ClearMetadataSlots(slots_);
    EXPECT_EQ(host_.outstanding_buffers(), 0);
  }

  void Still(int32_t width, int32_t height) {
    ResizeFrameList(&frames_, 1);
    FillColumns(&frames_[0].pixels, width, height, 40);
  }
  // A still whose encode at Slowest takes long.
  void SlowStill() {
    ResizeFrameList(&frames_, 1);
    FillNoise(&frames_[0].pixels, 3000, 2000);
  }
  void Animation(std::initializer_list<int32_t> durations, int32_t width, int32_t height) {
    ResizeFrameList(&frames_, durations.size());
    size_t i = 0;
    for (int32_t duration : durations) {
      FillColumns(&frames_[i].pixels, width, height, static_cast<uint8_t>(60 * i));
      frames_[i++].duration_ms = duration;
    }
    config_.animation = true;
  }
  void Payload(MetadataIndex index, const char* bytes) {
    const size_t size = std::strlen(bytes);
    uint8_t* copy = static_cast<uint8_t*>(WebPMalloc(size));
    std::memcpy(copy, bytes, size);
    slots_[index].payload = WebPData{copy, size};
  }

  // Runs the dialog with `script` on the driver thread; true for OK.
  bool Run(DialogDriver::Script script, DialogDriver::Start start = DialogDriver::Start::kSettled) {
    bool accepted = false;
    bool seen = false;
    {
      DialogDriver driver(
          kCaption,
          [&](DialogDriver& d) {
            seen = true;
            script(d);
          },
          start);
      accepted = RunOptionsDialog(&config_, slots_, host_.plugin_ref(), &frames_, not_eight_bit_,
                                  &encoded_, DialogTestHost::display_pixels());
    }
    EXPECT_TRUE(seen) << "the dialog never appeared";
    return accepted;
  }

  DialogTestHost host_;
  WriteConfig config_;
  MetadataSlot slots_[kMetadataSlotCount] = {};
  FrameList frames_;
  bool not_eight_bit_ = false;
  WebPData encoded_ = {};
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The pixels to spare beside a check box's glyph when its caption is drawn at
// the box's font; negative when the caption is cut.
int CaptionSpare(HWND box) {
  const std::string text = [&] {
    char buffer[256] = {};
    GetWindowTextA(box, buffer, sizeof buffer);
    return std::string(buffer);
  }();
  HDC context = GetDC(box);
  HGDIOBJ old = SelectObject(context, reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(context, old);
  ReleaseDC(box, context);
  RECT client = {};
  GetClientRect(box, &client);
  // The glyph and the gap the button leaves between it and the text.
  const int room = client.right - GetSystemMetrics(SM_CXMENUCHECK) - 4;
  return room - static_cast<int>(extent.cx);
}

// The screen of the run: scripts/wine-run.sh makes it as LUMIVANE_WINE_SCREEN
// and LUMIVANE_WINE_DPI say (tests/CMakeLists.txt runs the next test on the
// screens users bring). Checked, so that a run on another screen fails
// rather than passing on the wrong one.
void ExpectTheRunsScreen(HMONITOR monitor) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
  if (const char* screen = std::getenv("LUMIVANE_WINE_SCREEN")) {
    const RECT& r = info.rcMonitor;
    EXPECT_EQ(std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top), screen);
  }
  if (const char* dpi = std::getenv("LUMIVANE_WINE_DPI")) {
    HDC screen_context = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen_context, LOGPIXELSY), std::atoi(dpi));
    ReleaseDC(nullptr, screen_context);
  }
}

VRect ToVRect(const RECT& r) { return VRect{r.top, r.left, r.bottom, r.right}; }

// The dialog's child windows.
std::vector<PlacedControl> PlacedControls(HWND dialog) {
  std::vector<PlacedControl> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    const bool group_box = std::string(name) == "Button" &&
                           (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
    controls.push_back({GetDlgCtrlID(child), group_box, ToVRect(r)});
  }
  return controls;
}

// The options dialog's template, as the module carries it.
bool OptionsTemplate(DialogTemplate* dialog) {
  HMODULE module = LoadLibraryExA(std::getenv("LUMIVANE_MODULE"), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return false;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDD_OPTIONS), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const bool ok =
      loaded != nullptr && DecodeDialogTemplate(static_cast<const uint8_t*>(LockResource(loaded)),
                                                SizeofResource(module, found), dialog);
  FreeLibrary(module);
  return ok;
}

}  // namespace

TEST_F(OptionsDialogTest, OpensWithTheSettingsAndTheDocumentsKinds) {
  Animation({40, 80}, 32, 24);
  not_eight_bit_ = true;
  Payload(kExifSlot, "Exif\0\0");
  Payload(kIccSlot, "icc profile");
  config_.quality = 42;
  config_.compression = 7;  // out of range: shows as the slowest
  config_.keep_exif = true;
  config_.keep_xmp = true;  // no XMP in the document: unchecked, disabled, kept
  config_.keep_color_profile = false;
  config_.loop_forever = false;
  const WriteConfig before = config_;
  EXPECT_TRUE(Run([](DialogDriver& d) {
    EXPECT_EQ(d.Text(IDC_SETTINGS_LABEL), "8-bit Animated WebP settings:");
    EXPECT_EQ(d.SliderPosition(IDC_QUALITY_SLIDER), 42);
    EXPECT_EQ(d.Text(IDC_QUALITY_BOX), "42");
    EXPECT_FALSE(d.Checked(IDC_FASTEST_BUTTON) || d.Checked(IDC_DEFAULT_BUTTON));
    EXPECT_TRUE(d.Checked(IDC_SLOWEST_BUTTON));
    EXPECT_TRUE(d.Checked(IDC_KEEP_EXIF_BOX) && d.Enabled(IDC_KEEP_EXIF_BOX));
    EXPECT_FALSE(d.Checked(IDC_KEEP_XMP_BOX) || d.Enabled(IDC_KEEP_XMP_BOX));
    EXPECT_TRUE(!d.Checked(IDC_KEEP_COLOR_PROFILE_BOX) && d.Enabled(IDC_KEEP_COLOR_PROFILE_BOX));
    EXPECT_TRUE(d.Visible(IDC_LOOP_FOREVER_BOX) && !d.Checked(IDC_LOOP_FOREVER_BOX));
    EXPECT_FALSE(d.Checked(IDC_PREVIEW_BOX));
    EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), "Preview");
    EXPECT_FALSE(d.Visible(IDC_FRAME_SLIDER));
    d.Click(IDOK);
  }));
  EXPECT_EQ(config_.quality, before.quality);
  EXPECT_EQ(config_.compression, before.compression);
  EXPECT_TRUE(config_.keep_xmp);
  EXPECT_FALSE(config_.loop_forever);
  EXPECT_EQ(encoded_.bytes, nullptr) << "nothing is encoded with the preview off";
}

TEST_F(OptionsDialogTest, AStillShowsNoAnimationControlsAndASecondSaveStartsFromTheFirst) {
  Still(16, 16);
  EXPECT_TRUE(Run([](DialogDriver& d) {
    EXPECT_EQ(d.Text(IDC_SETTINGS_LABEL), "WebP settings:");
    EXPECT_FALSE(d.Visible(IDC_LOOP_FOREVER_BOX));
    EXPECT_FALSE(d.Enabled(IDC_KEEP_EXIF_BOX) || d.Enabled(IDC_KEEP_XMP_BOX) ||
                 d.Enabled(IDC_KEEP_COLOR_PROFILE_BOX));
    d.MoveSlider(IDC_QUALITY_SLIDER, 60);
    EXPECT_EQ(d.Text(IDC_QUALITY_BOX), "60");
    d.Click(IDC_FASTEST_BUTTON);
    d.Click(IDC_PREVIEW_BOX);
    d.Click(IDOK);
  }));
  EXPECT_EQ(config_.quality, 60);
  EXPECT_EQ(config_.compression, 0);
  EXPECT_TRUE(config_.show_preview);
  ReleaseWebPData(&encoded_);

  EXPECT_TRUE(Run([](DialogDriver& d) {
    EXPECT_EQ(d.SliderPosition(IDC_QUALITY_SLIDER), 60);
    EXPECT_TRUE(d.Checked(IDC_FASTEST_BUTTON));
    EXPECT_TRUE(d.Checked(IDC_PREVIEW_BOX));
    d.Click(IDOK);
  }));
}

TEST_F(OptionsDialogTest, QualityBoxAndSliderFollowEachOther) {
  Still(8, 8);
  const struct {
    const char* typed;
    int quality;  // what slider and setting show afterwards, from 50
  } cases[] = {
      {"abc", 0},                   // no leading digit reads as 0
      {"75x", 75},  {"1000", 100},  // only three characters are read
      {"1234", 50},                 // reads 123: out of range
      {"101", 50},  {"", 50},
  };
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    for (const auto& c : cases) {
      d.Type(IDC_QUALITY_BOX, "50");
      ASSERT_EQ(d.SliderPosition(IDC_QUALITY_SLIDER), 50);
      d.Type(IDC_QUALITY_BOX, c.typed);
      EXPECT_EQ(d.SliderPosition(IDC_QUALITY_SLIDER), c.quality) << '"' << c.typed << '"';
      EXPECT_EQ(d.Text(IDC_QUALITY_BOX), c.typed) << "the box keeps what was typed";
    }
    d.MoveSlider(IDC_QUALITY_SLIDER, 33);
    EXPECT_EQ(d.Text(IDC_QUALITY_BOX), "33");
    d.Click(IDOK);
  }));
  EXPECT_EQ(config_.quality, 33);
}

TEST_F(OptionsDialogTest, PreviewEncodesOnceAndItsFileIsTheOneKept) {
  Still(64, 48);
  Payload(kExifSlot, "Exif\0\0MM");
  config_.show_preview = true;
  config_.keep_exif = true;
  std::string caption;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    caption = d.Text(IDC_PREVIEW_BOX);
    const int allocations = host_.buffer_allocations();
    const size_t draws = host_.drawn().size();
    ASSERT_TRUE(StartsWith(caption, "Preview: ")) << caption;
    ASSERT_NE(caption, "Preview: ...");
    EXPECT_EQ(host_.drawn().back().width, 64) << "a small image is drawn whole";

    // Off and on again: only repaints, no encoding and no new image.
    d.Click(IDC_PREVIEW_BOX);
    EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), "Preview");
    d.Click(IDC_PREVIEW_BOX);
    EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), caption);
    EXPECT_EQ(host_.buffer_allocations(), allocations);
    EXPECT_GT(host_.drawn().size(), draws);

    // A change of setting encodes once.
    d.Click(IDC_SLOWEST_BUTTON);
    ASSERT_TRUE(d.WaitPreview());
    EXPECT_EQ(host_.buffer_allocations(), allocations + 1) << "one decoded image";
    EXPECT_TRUE(StartsWith(d.Text(IDC_PREVIEW_BOX), "Preview: "));
    EXPECT_NE(d.Text(IDC_PREVIEW_BOX), "Preview: ...");
    caption = d.Text(IDC_PREVIEW_BOX);
    d.Click(IDOK);
  }));
  ASSERT_NE(encoded_.bytes, nullptr) << "the preview's file stays for the write";
  EXPECT_EQ(caption, PreviewSizeCaption(encoded_.size));

  // Byte for byte the file the write path would make with these settings.
  WebPData expected = {};
  ASSERT_TRUE(EncodeStill(frames_[0].pixels, config_, &expected));
  ASSERT_TRUE(AddMetadataChunks(config_, slots_, &expected));
  EXPECT_EQ(expected.size, encoded_.size);
  EXPECT_TRUE(expected.size == encoded_.size &&
              std::memcmp(expected.bytes, encoded_.bytes, encoded_.size) == 0);
  ReleaseWebPData(&expected);
}

// The switch's caption carries the one figure the preview exists to show: it
// must be on the screen after every full repaint, not only after the user
// touched a control. The check glyph is left out of the count.
TEST_F(OptionsDialogTest, ThePreviewCaptionStaysOnTheScreenThroughFullRepaints) {
  Still(32, 32);
  config_.show_preview = true;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    RECT caption = d.ClientRect(IDC_PREVIEW_BOX);
    caption.left += GetSystemMetrics(SM_CXMENUCHECK) + 2;
    ASSERT_TRUE(StartsWith(d.Text(IDC_PREVIEW_BOX), "Preview: ")) << d.Text(IDC_PREVIEW_BOX);
    EXPECT_GT(d.DarkPixels(caption), 40) << "at first show";
    ASSERT_TRUE(d.CoverAndUncover());
    EXPECT_GT(d.DarkPixels(caption), 40) << "after being uncovered";
    RedrawWindow(d.dialog(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    d.Settle();
    EXPECT_GT(d.DarkPixels(caption), 40) << "after a redraw with erase";
    // The frame overlaps the switch on its top edge; a repaint of the frame
    // alone must not paint over it.
    RedrawWindow(d.Item(IDC_PREVIEW_GROUP), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    d.Settle();
    EXPECT_GT(d.DarkPixels(caption), 40) << "after a repaint of the frame alone";
    d.Click(IDOK);
  }));
}

TEST_F(OptionsDialogTest, KeepingTheColorProfileDrawsColourManaged) {
  Still(16, 16);
  Payload(kIccSlot, "icc profile");
  config_.show_preview = true;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    EXPECT_EQ(host_.drawn().back().color_management, 3u);
    d.Click(IDC_KEEP_COLOR_PROFILE_BOX);
    ASSERT_TRUE(d.WaitPreview());
    EXPECT_EQ(host_.drawn().back().color_management, 0u);
    d.Click(IDOK);
  }));
  EXPECT_TRUE(config_.keep_color_profile);
}

TEST_F(OptionsDialogTest, LargeImageShowsOverviewAndDetailMovedByClickAndDrag) {
  Still(3000, 200);       // wide and low: the detail is as high as the image
  config_.quality = 100;  // lossless, so the columns survive
  config_.show_preview = true;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    const VRect area = [&] {
      const RECT r = d.ClientRect(IDC_PREVIEW_AREA);
      return VRect{r.top, r.left, r.bottom, r.right};
    }();
    const VRect detail = DetailPane(area);
    std::vector<DrawnPixels> drawn = host_.drawn();
    ASSERT_GE(drawn.size(), 2u);
    const DrawnPixels overview_drawing = drawn[drawn.size() - 2];
    const DrawnPixels detail_drawing = drawn.back();
    EXPECT_EQ(detail_drawing.width, RectWidth(detail));
    EXPECT_EQ(detail_drawing.height, 200);
    EXPECT_LE(overview_drawing.width, RectWidth(OverviewPane(area)));
    EXPECT_EQ(ColumnOf(detail_drawing), 0) << "the detail starts at the top-left corner";

    const VRect placed{overview_drawing.row, overview_drawing.col,
                       overview_drawing.row + overview_drawing.height,
                       overview_drawing.col + overview_drawing.width};
    const int32_t region = detail_drawing.width;
    const int32_t middle_y = (placed.top + placed.bottom) / 2;
    const struct {
      POINT from, to;
      int32_t column;  // where the detail region starts afterwards
    } moves[] = {
        // A click in the middle centres the region there.
        {{(placed.left + placed.right) / 2, middle_y},
         {(placed.left + placed.right) / 2, middle_y},
         (placed.right - placed.left) / 2 * 3000 / RectWidth(placed) - region / 2},
        // A drag to the right end puts the region against that edge.
        {{placed.left + 10, middle_y}, {placed.right - 1, middle_y}, 3000 - region},
        // A click near the left end: against the left edge.
        {{placed.left + 1, middle_y}, {placed.left + 1, middle_y}, 0},
        // Outside the reduced image: nothing moves.
        {{placed.right + 3, middle_y}, {placed.right + 3, middle_y}, 0},
    };
    for (const auto& move : moves) {
      d.Drag(move.from, move.to);
      EXPECT_EQ(ColumnOf(host_.drawn().back()), move.column) << move.to.x;
    }
    d.Click(IDOK);
  }));
}

TEST_F(OptionsDialogTest, FramesChangeWithTheSliderAndTheBoxWithoutEncoding) {
  Animation({40, 80, 120}, 48, 32);
  config_.quality = 100;
  config_.show_preview = true;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    ASSERT_TRUE(d.Visible(IDC_FRAME_SLIDER) && d.Visible(IDC_FRAME_BOX) &&
                d.Visible(IDC_DURATION_LABEL));
    EXPECT_EQ(d.SliderMaximum(IDC_FRAME_SLIDER), 2);
    EXPECT_EQ(d.Text(IDC_FRAME_BOX), "1");
    EXPECT_EQ(d.Text(IDC_DURATION_LABEL), "40 ms");
    const int allocations = host_.buffer_allocations();

    d.MoveSlider(IDC_FRAME_SLIDER, 2);
    EXPECT_EQ(d.Text(IDC_FRAME_BOX), "3");
    EXPECT_EQ(d.Text(IDC_DURATION_LABEL), "120 ms");
    EXPECT_EQ(host_.drawn().back().first_pixel[2], 120) << "the third frame is drawn";

    d.Type(IDC_FRAME_BOX, "2");
    EXPECT_EQ(d.SliderPosition(IDC_FRAME_SLIDER), 1);
    EXPECT_EQ(d.Text(IDC_DURATION_LABEL), "80 ms");
    for (const char* refused : {"0", "4", "x"}) {
      d.Type(IDC_FRAME_BOX, refused);
      EXPECT_EQ(d.SliderPosition(IDC_FRAME_SLIDER), 1) << refused;
      EXPECT_EQ(d.Text(IDC_DURATION_LABEL), "80 ms") << refused;
    }
    EXPECT_EQ(host_.buffer_allocations(), allocations) << "frame changes encode nothing";
    d.Click(IDOK);
  }));
}

// On the screen of the run, the whole dialog, OK and Cancel included, lies in
// the work area of its monitor, no control covers another and the detail
// pane still shows pixels at full size. Where the template fits, every
// control is where the template puts it.
TEST_F(OptionsDialogTest, FitsTheWorkAreaOfItsMonitor) {
  // Larger than every preview area: shown as an overview and a detail.
  Animation({40, 80}, 2400, 1600);
  config_.show_preview = true;
  DialogTemplate layout;
  ASSERT_TRUE(OptionsTemplate(&layout));
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    HMONITOR monitor = MonitorFromWindow(d.dialog(), MONITOR_DEFAULTTONEAREST);
    ExpectTheRunsScreen(monitor);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
    RECT window = {};
    GetWindowRect(d.dialog(), &window);
    EXPECT_TRUE(RectInside(ToVRect(window), ToVRect(info.rcWork)))
        << "the dialog at " << DescribeRect(ToVRect(window)) << ", the work area "
        << DescribeRect(ToVRect(info.rcWork));
    RECT client = {};
    GetClientRect(d.dialog(), &client);
    RECT work = info.rcWork;
    MapWindowPoints(HWND_DESKTOP, d.dialog(), reinterpret_cast<POINT*>(&work), 2);
    const std::vector<PlacedControl> controls = PlacedControls(d.dialog());
    for (const PlacedControl& c : controls) {
      EXPECT_TRUE(RectInside(c.rect, ToVRect(client)) && RectInside(c.rect, ToVRect(work)))
          << "control " << c.id << " at " << DescribeRect(c.rect) << " of the client area "
          << DescribeRect(ToVRect(client)) << ", the work area there "
          << DescribeRect(ToVRect(work));
    }
    EXPECT_EQ(OverlappingControls(controls), "");

    RECT full = {0, 0, layout.cx, layout.cy};
    MapDialogRect(d.dialog(), &full);
    const LONG frame_width = (window.right - window.left) - client.right;
    const LONG frame_height = (window.bottom - window.top) - client.bottom;
    const bool template_fits = full.right + frame_width <= info.rcWork.right - info.rcWork.left &&
                               full.bottom + frame_height <= info.rcWork.bottom - info.rcWork.top;
    if (template_fits) {
      EXPECT_EQ(client.right, full.right);
      EXPECT_EQ(client.bottom, full.bottom);
      for (const DialogControl& c : layout.controls) {
        RECT r = {c.x, c.y, c.cx, c.cy};
        MapDialogRect(d.dialog(), &r);
        const RECT want = {r.left, r.top, r.left + r.right, r.top + r.bottom};
        const RECT got = d.ClientRect(c.id);
        EXPECT_TRUE(EqualRect(&want, &got))
            << "control " << c.id << " at " << DescribeRect(ToVRect(got)) << ", not "
            << DescribeRect(ToVRect(want));
      }
    }

    // The detail pane, smaller or not, shows the image's pixels one to one.
    const RECT r = d.ClientRect(IDC_PREVIEW_AREA);
    const VRect area{r.top, r.left, r.bottom, r.right};
    const VRect detail = DetailPane(area);
    const std::vector<DrawnPixels> drawn = host_.drawn();
    ASSERT_GE(drawn.size(), 2u);
    const DrawnPixels& detail_drawing = drawn.back();
    EXPECT_EQ(detail_drawing.width, RectWidth(detail));
    EXPECT_EQ(detail_drawing.height, RectHeight(detail));
    EXPECT_EQ(detail_drawing.row, detail.top);
    EXPECT_EQ(detail_drawing.col, detail.left);
    const DrawnPixels& overview_drawing = drawn[drawn.size() - 2];
    EXPECT_GT(overview_drawing.width, 0);
    EXPECT_LE(overview_drawing.width, RectWidth(OverviewPane(area)));
    d.Click(IDOK);
  }));
}

// The picture of the README and of the user's guide's save section.
TEST_F(OptionsDialogTest, ScreenshotOfAnAnimationWithThePreviewOn) {
  const std::string screenshot = ScreenshotPath("options-dialog.png");
  if (screenshot.empty()) GTEST_SKIP() << "LUMIVANE_SCREENSHOTS not set";
  ResizeFrameList(&frames_, 4);
  for (int i = 0; i < 4; ++i) {
    FillScenery(&frames_[i].pixels, 1600, 900, i);
    frames_[i].duration_ms = 40 * (i + 1);
  }
  config_.animation = true;
  config_.show_preview = true;
  config_.quality = 80;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    d.MoveSlider(IDC_FRAME_SLIDER, 2);
    // Drag the detail region onto the disc.
    const RECT area = d.ClientRect(IDC_PREVIEW_AREA);
    const LONG middle = (area.top + area.bottom) / 2;
    d.Drag({area.left + 150, middle}, {area.left + 190, middle});
    EXPECT_TRUE(d.Capture(screenshot));
    d.Click(IDOK);
  }));
}

// The user's guide's picture of a still: lossless, with the metadata it has.
TEST_F(OptionsDialogTest, ScreenshotOfAStillWithMetadata) {
  const std::string screenshot = ScreenshotPath("options-dialog-still.png");
  if (screenshot.empty()) GTEST_SKIP() << "LUMIVANE_SCREENSHOTS not set";
  ResizeFrameList(&frames_, 1);
  FillScenery(&frames_[0].pixels, 1200, 800, 1);
  Payload(kExifSlot, "Exif");
  Payload(kIccSlot, "ICC profile");
  config_.keep_exif = true;
  config_.keep_color_profile = true;
  config_.show_preview = true;
  config_.quality = 100;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    EXPECT_TRUE(d.Capture(screenshot));
    d.Click(IDOK);
  }));
}

TEST_F(OptionsDialogTest, FailingDisplayPixelsMakesThePreviewUnavailableAndTheDialogUsable) {
  Still(32, 32);
  config_.show_preview = true;
  host_.set_fail_display(true);
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), "Preview is unavailable.");
    EXPECT_GE(CaptionSpare(d.Item(IDC_PREVIEW_BOX)), 0) << "the caption is cut";
    EXPECT_FALSE(d.Checked(IDC_PREVIEW_BOX));
    host_.set_fail_display(false);
    d.Click(IDC_PREVIEW_BOX);  // switching on again retries
    ASSERT_TRUE(d.WaitPreview());
    EXPECT_TRUE(StartsWith(d.Text(IDC_PREVIEW_BOX), "Preview: ")) << d.Text(IDC_PREVIEW_BOX);
    EXPECT_NE(d.Text(IDC_PREVIEW_BOX), "Preview: ...");
    d.MoveSlider(IDC_QUALITY_SLIDER, 20);
    d.Click(IDOK);
  }));
  EXPECT_EQ(config_.quality, 20);
  EXPECT_TRUE(config_.show_preview);
}

TEST_F(OptionsDialogTest, CancelLeavesTheSettingsAsTheyWere) {
  Still(8, 8);
  const WriteConfig before = config_;
  EXPECT_FALSE(Run([](DialogDriver& d) {
    d.MoveSlider(IDC_QUALITY_SLIDER, 10);
    d.Click(IDC_KEEP_EXIF_BOX);
    d.Click(IDC_PREVIEW_BOX);
    d.Click(IDCANCEL);
  }));
  EXPECT_EQ(config_.quality, before.quality);
  EXPECT_EQ(config_.show_preview, before.show_preview);
}

namespace {

// Waits up to a few seconds for something the dialog's thread does.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 250; ++i) {
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

// The dialog's thread answered a message while the job was running.
void ExpectAnswersWhileComputing(DialogDriver& d) {
  EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), kPreviewPendingCaption) << "answered only after the job";
}

}  // namespace

// A change while the preview is shown starts a job on the worker: the dialog
// keeps answering, says "Preview: ..." and keeps the last preview drawn, also
// when it has to paint it again. Switching the preview off stops the job,
// whose memory goes back to the host.
TEST_F(OptionsDialogTest, WhileAJobRunsTheLastPreviewStaysAndTheSwitchStopsIt) {
  SlowStill();
  config_.quality = 90;
  config_.compression = 0;
  config_.show_preview = true;
  EXPECT_FALSE(Run(
      [&](DialogDriver& d) {
        ASSERT_TRUE(d.WaitPreview()) << "the first preview never came";
        const int outstanding = host_.outstanding_buffers();
        const size_t draws = host_.drawn().size();
        d.PressMouse(IDC_SLOWEST_BUTTON);
        ASSERT_TRUE(WaitFor([&] { return d.Checked(IDC_SLOWEST_BUTTON); }));
        ExpectAnswersWhileComputing(d);
        EXPECT_GT(host_.outstanding_buffers(), outstanding) << "the job has memory of its own";
        EXPECT_TRUE(d.CoverAndUncover());
        EXPECT_GT(host_.drawn().size(), draws) << "the last preview was not drawn again";
        ExpectAnswersWhileComputing(d);

        d.PressMouse(IDC_PREVIEW_BOX);
        EXPECT_TRUE(WaitFor([&] { return d.Text(IDC_PREVIEW_BOX) == kPreviewOffCaption; }));
        EXPECT_TRUE(WaitFor([&] { return host_.outstanding_buffers() == outstanding; }))
            << "the stopped job's memory was not released";
        d.Press(VK_ESCAPE);
        EXPECT_TRUE(d.WaitClosed(60));
      },
      DialogDriver::Start::kShown));
}

// The quality typed digit by digit while the preview is shown: "8" starts a
// job, "5" stops it and queues 85, so one job completes, of 85 (the caption
// shows its size), and its file is the one kept after OK, byte for byte the
// encode of the accepted settings.
TEST_F(OptionsDialogTest, TypingTwoDigitsEncodesOnlyTheFinalQuality) {
  Still(2000, 1500);
  Payload(kExifSlot, "Exif\0\0MM");
  config_.keep_exif = true;
  config_.compression = 2;
  config_.show_preview = true;
  std::string caption;
  EXPECT_TRUE(Run(
      [&](DialogDriver& d) {
        ASSERT_TRUE(d.WaitPreview()) << "the first preview never came";
        const int allocations = host_.buffer_allocations();
        d.Focus(IDC_QUALITY_BOX);
        SendMessageA(d.Item(IDC_QUALITY_BOX), EM_SETSEL, 0, -1);
        d.Press('8');
        d.Press('5');
        EXPECT_TRUE(WaitFor([&] { return d.Text(IDC_QUALITY_BOX) == "85"; }));
        ASSERT_TRUE(d.WaitPreview());
        // Each job asks for its decoded image and its overview.
        EXPECT_EQ(host_.buffer_allocations(), allocations + 4) << "jobs for 8 and 85 only";
        caption = d.Text(IDC_PREVIEW_BOX);
        EXPECT_EQ(d.SliderPosition(IDC_QUALITY_SLIDER), 85);
        d.Click(IDOK);
      },
      DialogDriver::Start::kShown));
  EXPECT_EQ(config_.quality, 85);
  WebPData expected = {};
  ASSERT_TRUE(EncodeStill(frames_[0].pixels, config_, &expected));
  ASSERT_TRUE(AddMetadataChunks(config_, slots_, &expected));
  EXPECT_TRUE(expected.size == encoded_.size &&
              std::memcmp(expected.bytes, encoded_.bytes, encoded_.size) == 0)
      << "the kept file is not the encode of the final settings";
  EXPECT_EQ(caption, PreviewSizeCaption(encoded_.size));
  ReleaseWebPData(&expected);
}

// Esc, Enter and a click on Cancel while a job runs, queued as a user's
// input. Enter lets a job of the dialog's settings finish, and its file is
// the one kept, byte for byte write start's, so that write start encodes
// nothing; every other job is stopped, and the dialog, its controls
// disabled, answers until the worker is idle; then it ends with no file, and
// write start encodes once. Each job asks for its decoded image and its
// overview, two buffers, and a preview shown for the cut of its detail pane.
TEST_F(OptionsDialogTest, ClosingDuringAJobKeepsOnlyTheFileOfTheAcceptedSettings) {
  const struct {
    const char* name;
    WORD key;  // 0: a click on Cancel; VK_RETURN with `other_settings`: OK clicked
    bool accepted;
    bool preview_before;  // a preview of other settings finished first
    bool other_settings;  // the running job was stopped by a change just before
    int jobs;             // that started
    bool kept;            // the dialog hands over a file
  } cases[] = {
      {"Esc", VK_ESCAPE, false, false, false, 1, false},
      {"Enter", VK_RETURN, true, false, false, 1, true},
      {"Enter after another preview", VK_RETURN, true, true, false, 2, true},
      {"OK right after a change", VK_RETURN, true, false, true, 1, false},
      {"Cancel clicked", 0, false, false, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SlowStill();
    // Lossless where the job must outlast the change and OK: its encoder
    // asks whether to go on seconds apart.
    config_.quality = c.other_settings ? 100 : 90;
    config_.compression = c.preview_before ? 0 : 2;
    config_.show_preview = true;
    const int allocations = host_.buffer_allocations();
    bool closed = false;
    const bool accepted = Run(
        [&](DialogDriver& d) {
          if (c.preview_before) {
            ASSERT_TRUE(d.WaitPreview()) << "the first preview never came";
            d.Click(IDC_SLOWEST_BUTTON);
          }
          d.Settle();
          ExpectAnswersWhileComputing(d);
          if (c.other_settings) {
            // Two messages in a row: the stopped job has not heard the stop
            // yet when OK comes.
            SendMessageA(d.Item(IDC_DEFAULT_BUTTON), BM_CLICK, 0, 0);
            SendMessageA(d.Item(IDOK), BM_CLICK, 0, 0);
          } else if (c.key != 0) {
            d.Press(c.key);
          } else {
            d.PressMouse(IDCANCEL);
          }
          EXPECT_TRUE(WaitFor([&] { return !IsWindow(d.dialog()) || !d.Enabled(IDOK); }))
              << "the dialog still takes input";
          closed = d.WaitClosed(300);
        },
        DialogDriver::Start::kShown);
    EXPECT_TRUE(closed);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(host_.buffer_allocations() - allocations, 2 * c.jobs + (c.preview_before ? 1 : 0))
        << "jobs started";
    if (c.kept) {
      ASSERT_NE(encoded_.bytes, nullptr) << "the finished job's file was not handed over";
      WebPData expected = {};
      ASSERT_TRUE(EncodeStill(frames_[0].pixels, config_, &expected));
      ASSERT_TRUE(AddMetadataChunks(config_, slots_, &expected));
      EXPECT_TRUE(expected.size == encoded_.size &&
                  std::memcmp(expected.bytes, encoded_.bytes, encoded_.size) == 0)
          << "the kept file is not write start's";
      ReleaseWebPData(&expected);
    } else {
      EXPECT_EQ(encoded_.bytes, nullptr) << "a file of other settings was kept";
    }
    ReleaseWebPData(&encoded_);
    ClearFrameList(&frames_);
    EXPECT_EQ(host_.outstanding_buffers(), 0);
  }
}

// A job of the dialog's settings that has ended when OK comes, its end not
// yet taken (the dialog's thread was busy drawing): its file is kept, not
// dropped.
TEST_F(OptionsDialogTest, OkTakesAJobThatEndedBeforeItsEndWasTaken) {
  ResizeFrameList(&frames_, 1);
  FillNoise(&frames_[0].pixels, 600, 400);
  config_.quality = 50;
  config_.compression = 2;
  config_.show_preview = true;
  const int allocations_at_start = host_.buffer_allocations();
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview());
    // The paint that follows the change keeps the dialog's thread until OK
    // is waiting for it and the job (a fraction of a second) has ended.
    host_.set_before_next_display([] {
      for (int i = 0; i < 1000 && !(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE); ++i) {
        Sleep(10);
      }
      Sleep(3000);
    });
    SendMessageA(d.Item(IDC_QUALITY_BOX), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("60"));
    SendMessageA(d.Item(IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(d.WaitClosed(60));
  }));
  EXPECT_EQ(config_.quality, 60);
  EXPECT_EQ(host_.buffer_allocations() - allocations_at_start, 2)
      << "two jobs, each with its decoded image (shown whole)";
  ASSERT_NE(encoded_.bytes, nullptr) << "the ended job's file was dropped";
  WebPData expected = {};
  ASSERT_TRUE(EncodeStill(frames_[0].pixels, config_, &expected));
  ASSERT_TRUE(AddMetadataChunks(config_, slots_, &expected));
  EXPECT_TRUE(expected.size == encoded_.size &&
              std::memcmp(expected.bytes, encoded_.bytes, encoded_.size) == 0);
  ReleaseWebPData(&expected);
}

// Each Keep box and Loop forever, ticked and cleared with the preview
// shown: the caption shows the new size at once, no job starts, and the
// file kept after OK is byte for byte write start's for the final settings.
// Ticked while the first job runs, a box waits for that job instead of
// stopping it, and its file is then wrapped the same way.
TEST_F(OptionsDialogTest, KeepBoxesAndLoopForeverWrapTheShownImageWithoutAnEncode) {
  const struct {
    const char* name;
    bool animation;
    bool during_job;
    int job_buffers;  // the one job's decoded frames and overview, the detail pane's cut
  } documents[] = {
      {"still", false, false, 1}, {"animation", true, false, 3}, {"still's job", false, true, 3}};
  for (const auto& document : documents) {
    SCOPED_TRACE(document.name);
    config_ = WriteConfig{};
    if (document.during_job) {
      // Larger than the preview area, and long enough at Slowest to outlast
      // the box's click.
      ResizeFrameList(&frames_, 1);
      FillNoise(&frames_[0].pixels, 1200, 800);
      config_.compression = 2;
    } else if (document.animation) {
      Animation({40, 80, 120}, 48, 32);
    } else {
      Still(64, 48);
    }
    Payload(kExifSlot, "Exif\0\0MM\0*");
    Payload(kXmpSlot, "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
    Payload(kIccSlot, "an odd-sized colour profile");
    config_.show_preview = true;
    // The file write start makes for the dialog's settings as they are.
    WriteConfig expected_settings = config_;
    const auto written_size = [&] {
      WebPData written = {};
      EXPECT_TRUE(EncodeFrames(&frames_, expected_settings, &written));
      EXPECT_TRUE(AddMetadataChunks(expected_settings, slots_, &written));
      const size_t size = written.size;
      ReleaseWebPData(&written);
      return size;
    };
    const int allocations = host_.buffer_allocations();
    EXPECT_TRUE(Run(
        [&](DialogDriver& d) {
          if (document.during_job) {
            ExpectAnswersWhileComputing(d);
            d.Click(IDC_KEEP_EXIF_BOX);
            expected_settings.keep_exif = true;
            ExpectAnswersWhileComputing(d);
          }
          ASSERT_TRUE(d.WaitPreview());
          EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), PreviewSizeCaption(written_size()));
          std::vector<std::pair<int, bool WriteConfig::*>> boxes = {
              {IDC_KEEP_EXIF_BOX, &WriteConfig::keep_exif},
              {IDC_KEEP_XMP_BOX, &WriteConfig::keep_xmp},
              {IDC_KEEP_COLOR_PROFILE_BOX, &WriteConfig::keep_color_profile}};
          if (document.animation)
            boxes.push_back({IDC_LOOP_FOREVER_BOX, &WriteConfig::loop_forever});
          for (int round = 0; round < 2; ++round) {
            for (const auto& [box, setting] : boxes) {
              SCOPED_TRACE(testing::Message() << "box " << box << ", round " << round);
              d.Click(box);
              expected_settings.*setting = d.Checked(box);
              EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), PreviewSizeCaption(written_size()));
            }
          }
          // Every box once more: the file kept has them all changed.
          for (const auto& [box, setting] : boxes) {
            d.Click(box);
            expected_settings.*setting = d.Checked(box);
          }
          d.Click(IDOK);
        },
        document.during_job ? DialogDriver::Start::kShown : DialogDriver::Start::kSettled));
    EXPECT_EQ(host_.buffer_allocations() - allocations, document.job_buffers) << "one job only";
    WebPData expected = {};
    ASSERT_TRUE(EncodeFrames(&frames_, expected_settings, &expected));
    ASSERT_TRUE(AddMetadataChunks(expected_settings, slots_, &expected));
    EXPECT_TRUE(expected.size == encoded_.size &&
                std::memcmp(expected.bytes, encoded_.bytes, encoded_.size) == 0)
        << "the kept file is not write start's";
    ReleaseWebPData(&expected);
    ReleaseWebPData(&encoded_);
    ClearFrameList(&frames_);
    ClearMetadataSlots(slots_);
  }
}

// While a long job runs the preview area shows the encoder's percentage as
// a bar that fills from the left.
TEST_F(OptionsDialogTest, TheProgressBarAdvancesWhileAJobRuns) {
  SlowStill();
  config_.quality = 90;
  config_.compression = 2;
  config_.show_preview = true;
  std::vector<int> filled;
  EXPECT_TRUE(Run(
      [&](DialogDriver& d) {
        const RECT area = d.ClientRect(IDC_PREVIEW_AREA);
        const VRect bar = ProgressBar(VRect{area.top, area.left, area.bottom, area.right});
        const RECT bar_rect = {bar.left, bar.top, bar.right, bar.bottom};
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        while (IsWindow(d.dialog()) && d.Text(IDC_PREVIEW_BOX) == kPreviewPendingCaption) {
          const int count = d.PixelsOfColour(bar_rect, highlight);
          if (count > 0 && (filled.empty() || count != filled.back())) filled.push_back(count);
          Sleep(20);
        }
        ASSERT_TRUE(d.WaitPreview());
        EXPECT_EQ(d.PixelsOfColour(bar_rect, highlight), 0) << "the bar stays after the job";
        d.Click(IDOK);
      },
      DialogDriver::Start::kShown));
  ASSERT_GE(filled.size(), 2u) << "the bar did not advance";
  for (size_t i = 1; i < filled.size(); ++i) EXPECT_GT(filled[i], filled[i - 1]) << i;
}

// The quality slider dragged with the mouse: each move while the button is
// down stops the running job, and the preview shown at the end is the encode
// of the position where the drag stops.
TEST_F(OptionsDialogTest, DraggingTheQualitySliderEncodesWhereItStops) {
  Still(2000, 1500);
  config_.quality = 50;
  config_.compression = 2;
  config_.show_preview = true;
  int position = -1;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    ASSERT_TRUE(d.WaitPreview()) << "the first preview never came";
    HWND slider = d.Item(IDC_QUALITY_SLIDER);
    RECT thumb = {};
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT at = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(slider, &at);
    d.MoveMouse(at);
    d.LeftButton(true);
    for (int step = 0; step < 3; ++step) {
      at.x += 15;
      d.MoveMouse(at);
    }
    d.LeftButton(false);
    EXPECT_TRUE(WaitFor([&] { return d.SliderPosition(IDC_QUALITY_SLIDER) > 50; }));
    ASSERT_TRUE(d.WaitPreview());
    position = d.SliderPosition(IDC_QUALITY_SLIDER);
    d.Click(IDOK);
  }));
  EXPECT_EQ(config_.quality, position);
  WebPData expected = {};
  ASSERT_TRUE(EncodeStill(frames_[0].pixels, config_, &expected));
  EXPECT_TRUE(expected.size == encoded_.size &&
              std::memcmp(expected.bytes, encoded_.bytes, encoded_.size) == 0)
      << "the kept file is not the encode of where the drag stopped";
  ReleaseWebPData(&expected);
}

// Up and Down go round Fastest, Default and Slowest, selecting each, and
// never leave the three.
TEST_F(OptionsDialogTest, ArrowKeysStayWithinTheCompressionButtons) {
  Still(8, 8);
  config_.compression = 0;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    d.Focus(IDC_FASTEST_BUTTON);
    const struct {
      WORD key;
      int button;
    } presses[] = {{VK_DOWN, IDC_DEFAULT_BUTTON},
                   {VK_DOWN, IDC_SLOWEST_BUTTON},
                   {VK_DOWN, IDC_FASTEST_BUTTON},
                   {VK_UP, IDC_SLOWEST_BUTTON}};
    for (const auto& press : presses) {
      d.Press(press.key);
      EXPECT_TRUE(WaitFor([&] { return d.Focused() == d.Item(press.button); }))
          << "focus on " << GetDlgCtrlID(d.Focused()) << ", not " << press.button;
      d.Settle();
      for (int button : {IDC_FASTEST_BUTTON, IDC_DEFAULT_BUTTON, IDC_SLOWEST_BUTTON}) {
        EXPECT_EQ(d.Checked(button), button == press.button) << button;
      }
    }
    d.Click(IDOK);
  }));
  EXPECT_EQ(config_.compression, 2);
}
