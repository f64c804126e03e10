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

#include "common/LumivaneEncodeUtils.h"
#include "common/MetadataExport.h"
#include "resources/ResourceIds.h"
#include "tests/windows/DialogDriver.h"
#include "tests/windows/DialogTestHost.h"
#include "tests/windows/Screenshots.h"
#include "win/LumivaneDialog.h"
#include "win/OptionsDialog.h"
#include "win/PreviewGeometry.h"
#include "win/PreviewText.h"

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

    // A change of setting encodes once, at the next paint.
    d.Click(IDC_SLOWEST_BUTTON);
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
    RECT caption = d.ClientRect(IDC_PREVIEW_BOX);
    caption.left += GetSystemMetrics(SM_CXMENUCHECK) + 2;
    ASSERT_TRUE(StartsWith(d.Text(IDC_PREVIEW_BOX), "Preview: ")) << d.Text(IDC_PREVIEW_BOX);
    EXPECT_GT(d.DarkPixels(caption), 40) << "at first show";
    d.CoverAndUncover();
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
    EXPECT_EQ(host_.drawn().back().color_management, 3u);
    d.Click(IDC_KEEP_COLOR_PROFILE_BOX);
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
    EXPECT_TRUE(d.Capture(screenshot));
    d.Click(IDOK);
  }));
}

TEST_F(OptionsDialogTest, FailingDisplayPixelsMakesThePreviewUnavailableAndTheDialogUsable) {
  Still(32, 32);
  config_.show_preview = true;
  host_.set_fail_display(true);
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    EXPECT_EQ(d.Text(IDC_PREVIEW_BOX), "Preview is unavailable.");
    EXPECT_GE(CaptionSpare(d.Item(IDC_PREVIEW_BOX)), 0) << "the caption is cut";
    EXPECT_FALSE(d.Checked(IDC_PREVIEW_BOX));
    host_.set_fail_display(false);
    d.Click(IDC_PREVIEW_BOX);  // switching on again retries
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

// What one completed encode of an image larger than the preview area asks of
// the host: its decoded image, the overview and the detail. An abandoned
// encode asks for nothing.
constexpr int kPerEncode = 3;

// The part of the preview switch where its caption is drawn, beside the glyph.
RECT CaptionArea(const DialogDriver& d) {
  RECT caption = d.ClientRect(IDC_PREVIEW_BOX);
  caption.left += GetSystemMetrics(SM_CXMENUCHECK) + 2;
  return caption;
}

}  // namespace

// The dialog opens with the preview remembered on, on an image whose encode
// takes a long time. The dialog is on the screen, caption "Preview: ..."
// included, while that encode runs, and a key or a click queued meanwhile
// closes it without the encode finishing: nothing is decoded and no file is
// kept, so after OK write start encodes.
TEST_F(OptionsDialogTest, TheFirstEncodeRunsOnTheScreenAndGivesWayToCancelAndOk) {
  // LUMIVANE_EMULATED: the program runs in the emulated arm64 Wine
  // (scripts/arm64-wine-run.sh), where Wine paints the dialog and routes the
  // queued click later than the times this test allows.
  if (std::getenv("LUMIVANE_EMULATED") != nullptr) {
    GTEST_SKIP() << "under emulation the dialog is painted and given the queued input too late "
                    "for this test's times";
  }
  const struct {
    const char* name;
    WORD key;  // 0: a click on Cancel
    bool accepted;
  } cases[] = {{"Esc", VK_ESCAPE, false}, {"Enter", VK_RETURN, true}, {"Cancel clicked", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Still(3000, 2000);
    config_.quality = 100;
    config_.compression = 2;
    config_.show_preview = true;
    const int allocations = host_.buffer_allocations();
    bool closed = false;
    const bool accepted = Run(
        [&](DialogDriver& d) {
          ASSERT_TRUE(d.WaitBusy()) << "the preview never encoded";
          EXPECT_EQ(d.TextWhileBusy(IDC_PREVIEW_BOX), "Preview: ...");
          EXPECT_GT(d.DarkPixels(CaptionArea(d)), 40) << "the caption is not on the screen";
          EXPECT_GT(d.DarkPixels(d.ClientRect(IDCANCEL)), 0) << "the dialog is not drawn";
          if (c.key != 0) {
            d.Press(c.key);
          } else {
            d.PressMouse(IDCANCEL);
          }
          // Long enough for a slow machine to reach the encoder's next
          // question; without one the encode would run for many times this.
          closed = d.WaitClosed(60);
        },
        DialogDriver::Start::kShown);
    EXPECT_TRUE(closed);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(encoded_.bytes, nullptr) << "the abandoned encode left a file";
    EXPECT_EQ(host_.buffer_allocations(), allocations) << "the abandoned encode was decoded";
    ClearFrameList(&frames_);
  }
}

// Switching the preview on shows "Preview: ..." and the check mark before the
// encode that the click starts holds the dialog's thread.
TEST_F(OptionsDialogTest, TheSwitchShowsItsBusyCaptionWhileTheFileIsComputed) {
  Still(3000, 2000);
  config_.quality = 100;
  config_.compression = 2;
  const int allocations = host_.buffer_allocations();
  EXPECT_FALSE(Run([&](DialogDriver& d) {
    RECT glyph = d.ClientRect(IDC_PREVIEW_BOX);
    glyph.right = CaptionArea(d).left;
    const int unchecked = d.DarkPixels(glyph);
    const int preview_alone = d.DarkPixels(CaptionArea(d));
    // Sent without waiting for the paint, which encodes.
    SendMessageA(d.Item(IDC_PREVIEW_BOX), BM_CLICK, 0, 0);
    ASSERT_TRUE(d.WaitBusy()) << "the preview never encoded";
    EXPECT_EQ(d.TextWhileBusy(IDC_PREVIEW_BOX), "Preview: ...");
    EXPECT_GT(d.DarkPixels(glyph), unchecked) << "no check mark on the screen";
    EXPECT_GT(d.DarkPixels(CaptionArea(d)), preview_alone) << "still \"Preview\" on the screen";
    d.Press(VK_ESCAPE);
    EXPECT_TRUE(d.WaitClosed(60));
  }));
  EXPECT_EQ(host_.buffer_allocations(), allocations) << "the abandoned encode was decoded";
}

// The quality typed digit by digit: the encode for the first digit gives way
// to the second, so one encode completes, of the final value, and its file is
// the one kept after OK. Input that changes no setting (Shift) also stops an
// encode, and the settings that stand are encoded again.
TEST_F(OptionsDialogTest, TypingTwoDigitsEncodesOnlyTheFinalQuality) {
  Still(2000, 1500);
  Payload(kExifSlot, "Exif\0\0MM");
  config_.keep_exif = true;
  config_.compression = 2;
  config_.show_preview = true;
  const int gathered = host_.buffer_allocations();
  EXPECT_TRUE(Run(
      [&](DialogDriver& d) {
        ASSERT_TRUE(d.WaitBusy()) << "the preview never encoded";
        d.Press(VK_SHIFT);
        EXPECT_TRUE(WaitFor([&] { return d.Text(IDC_PREVIEW_BOX) != "Preview: ..."; }));
        d.Settle();
        EXPECT_EQ(host_.buffer_allocations(), gathered + kPerEncode) << "one completed encode";

        d.Focus(IDC_QUALITY_BOX);
        SendMessageA(d.Item(IDC_QUALITY_BOX), EM_SETSEL, 0, -1);
        d.Press('8');
        ASSERT_TRUE(d.WaitBusy()) << "quality 8 never started encoding";
        d.Press('5');
        EXPECT_TRUE(WaitFor([&] { return d.Text(IDC_QUALITY_BOX) == "85"; }));
        d.Settle();
        EXPECT_EQ(host_.buffer_allocations(), gathered + 2 * kPerEncode)
            << "one more completed encode";
        EXPECT_EQ(d.SliderPosition(IDC_QUALITY_SLIDER), 85);
        EXPECT_NE(d.Text(IDC_PREVIEW_BOX), "Preview: ...");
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
  ReleaseWebPData(&expected);
}

// The quality slider dragged with the mouse: the encode of the position where
// the thumb paused gives way to the next move of the drag (the button still
// down), so one encode completes, of the position where the drag ends.
TEST_F(OptionsDialogTest, DraggingTheQualitySliderEncodesOnlyWhereItStops) {
  Still(2000, 1500);
  config_.quality = 50;
  config_.compression = 2;
  config_.show_preview = true;
  int position = -1;
  EXPECT_TRUE(Run([&](DialogDriver& d) {
    const int allocations = host_.buffer_allocations();
    HWND slider = d.Item(IDC_QUALITY_SLIDER);
    RECT thumb = {};
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT at = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(slider, &at);
    d.MoveMouse(at);
    d.LeftButton(true);
    at.x += 15;
    d.MoveMouse(at);
    ASSERT_TRUE(d.WaitBusy()) << "the paused drag never started an encode";
    at.x += 15;
    d.MoveMouse(at);
    // The button stays down: only the move can cut the encode short.
    EXPECT_TRUE(WaitFor([&] { return d.Text(IDC_PREVIEW_BOX) != "Preview: ..."; }));
    d.Settle();
    d.LeftButton(false);
    d.Settle();
    position = d.SliderPosition(IDC_QUALITY_SLIDER);
    EXPECT_GT(position, 50);
    EXPECT_EQ(host_.buffer_allocations(), allocations + kPerEncode) << "one completed encode";
    d.Click(IDOK);
  }));
  EXPECT_EQ(config_.quality, position);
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
