#include <gtest/gtest.h>
#include <webp/decode.h>

#include "core/HostSuites.h"
#include "plugin/AboutBox.h"
#include "plugin/AboutBoxProc.h"
#include "plugin/AboutBoxText.h"
#include "resources/ResourceIds.h"
#include "tests/windows/DialogDriver.h"
#include "tests/windows/DialogTestHost.h"
#include "tests/windows/Screenshots.h"

namespace {

constexpr char kCaption[] = "About Lumivane";

}  // namespace

TEST(AboutBox, ShowsTheVersionsAndBrowsesOncePerClick) {
  DialogTestHost host;
  ASSERT_TRUE(host.module_loaded());
  bool seen = false;
  {
    // The driver's scope ends before the expectations below, so its thread has been joined and
    // seen can be read without a race.
    DialogDriver driver(kCaption, [&](DialogDriver& d) {
      seen = true;
      const std::string text = d.Text(IDC_ABOUT_TEXT);
      EXPECT_NE(text.find(std::string("Lumivane ") + LUMIVANE_VERSION), std::string::npos) << text;
      EXPECT_NE(text.find("WebP " + FormatLibraryVersion(WebPGetDecoderVersion())),
                std::string::npos)
          << text;
      EXPECT_EQ(d.Text(IDC_ABOUT_LINK), kDocumentationUrl);
      d.Click(IDC_ABOUT_LINK);
      d.Click(IDC_ABOUT_LINK);
      EXPECT_TRUE(IsWindow(d.dialog())) << "the link leaves the box open";
      SendMessageA(d.dialog(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    });
    HandleAbout(host.plugin_ref());
  }
  // Without this the test would pass even if the box never appeared, since the script's own
  // expectations would not have run.
  EXPECT_TRUE(seen);
  ASSERT_EQ(host.browsed_urls().size(), 2u);
  EXPECT_EQ(host.browsed_urls()[0], kDocumentationUrl);
  // Two clicks but one acquisition: the suite is kept between them.
  EXPECT_EQ(host.acquisitions(kPSGetFileListSuite), 1);
}

// The user's guide's picture of the about box.
TEST(AboutBox, Screenshot) {
  const std::string screenshot = ScreenshotPath("about-box.png");
  if (screenshot.empty()) GTEST_SKIP() << "LUMIVANE_SCREENSHOTS not set";
  DialogTestHost host;
  ASSERT_TRUE(host.module_loaded());
  bool captured = false;
  {
    DialogDriver driver(kCaption, [&](DialogDriver& d) {
      captured = d.Capture(screenshot);
      SendMessageA(d.dialog(), WM_CLOSE, 0, 0);
    });
    HandleAbout(host.plugin_ref());
  }
  EXPECT_TRUE(captured);
}

// Called directly rather than through a dialog: the window manager would
// swallow the access violation of a call through the missing routine.
TEST(AboutBox, AHostWithoutTheUrlRoutineLeavesTheLinkInert) {
  DialogTestHost host;
  ASSERT_TRUE(host.module_loaded());
  host.set_without_browse_url(true);
  EXPECT_EQ(AboutBoxProc(nullptr, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_LINK, BN_CLICKED), 0), TRUE);
  EXPECT_TRUE(host.browsed_urls().empty());
  // HandleAbout does not run in this test, so the test releases the suites itself.
  ReleaseHostSuites();
}

TEST(AboutBox, AKeyOrTheCloseCommandClosesIt) {
  DialogTestHost host;
  ASSERT_TRUE(host.module_loaded());
  for (UINT message : {UINT{WM_KEYDOWN}, UINT{WM_CLOSE}}) {
    bool closed = false;
    {
      DialogDriver driver(kCaption, [&](DialogDriver& d) {
        SendMessageA(d.dialog(), message, message == WM_KEYDOWN ? VK_SPACE : 0, 0);
        // Waiting inside the script matters: once the script returns, the driver posts WM_CLOSE to
        // a box that is still open, which would hide a message that failed to close it.
        closed = d.WaitClosed();
      });
      HandleAbout(host.plugin_ref());
    }
    EXPECT_TRUE(closed) << message;
  }
}

// Enter and Esc close the box whatever has the focus, typed as a user types
// them: the link button has it as the box opens (as one control among hidden
// ones, not the default button) and after Tab (which makes it the default).
// The dialog manager's own IDOK and IDCANCEL commands close it too.
TEST(AboutBox, EnterAndEscCloseItWithoutOpeningThePage) {
  DialogTestHost host;
  ASSERT_TRUE(host.module_loaded());
  const struct {
    const char* name;
    WORD key;        // queued as typed; 0: the command is sent instead
    bool tab_first;  // Tab typed before it
    int command;     // sent as the dialog manager sends it
  } cases[] = {
      {"Enter", VK_RETURN, false, 0},     {"Esc", VK_ESCAPE, false, 0},
      {"Tab, Enter", VK_RETURN, true, 0}, {"Tab, Esc", VK_ESCAPE, true, 0},
      {"IDOK", 0, false, IDOK},           {"IDCANCEL", 0, false, IDCANCEL},
  };
  for (const auto& c : cases) {
    bool closed = false;
    const size_t browsed = host.browsed_urls().size();
    {
      DialogDriver driver(kCaption, [&](DialogDriver& d) {
        EXPECT_EQ(d.Focused(), d.Item(IDC_ABOUT_LINK)) << c.name;
        if (c.tab_first) d.Press(VK_TAB);
        if (c.key != 0) {
          d.Press(c.key);
        } else {
          PostMessageA(d.dialog(), WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        }
        closed = d.WaitClosed();
      });
      HandleAbout(host.plugin_ref());
    }
    EXPECT_TRUE(closed) << c.name;
    EXPECT_EQ(host.browsed_urls().size(), browsed) << c.name << " opened the page";
  }
}

// Only a click on the link, or Space on it, opens the page; the box stays.
TEST(AboutBox, AClickOrSpaceOnTheLinkOpensThePage) {
  DialogTestHost host;
  ASSERT_TRUE(host.module_loaded());
  bool open_after_click = false;
  bool open_after_space = false;
  {
    DialogDriver driver(kCaption, [&](DialogDriver& d) {
      d.PressMouse(IDC_ABOUT_LINK);
      d.Settle();
      open_after_click = !d.WaitClosed(1);
      d.Press(VK_SPACE);
      d.Settle();
      open_after_space = !d.WaitClosed(1);
      d.Press(VK_RETURN);
      d.WaitClosed();
    });
    HandleAbout(host.plugin_ref());
  }
  EXPECT_TRUE(open_after_click);
  EXPECT_TRUE(open_after_space);
  EXPECT_EQ(host.browsed_urls().size(), 2u);
}
