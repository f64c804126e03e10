// How the options dialog answers the user while its preview is computed on a
// large document:
// - changes: the preview switched on, the quality slider moved one step
//   (Left), the compression changed (Up); each queued as a user's input, then
//   the longest time the dialog's thread leaves a message unanswered while it
//   is asked every 2 ms for the next few seconds;
// - closing: Esc, Enter or a click on Cancel queued 1, 10 and 60 s into the
//   first job (the encoder asks whether to go on more often in some of its
//   stages than in others): when the dialog's thread takes the input, and
//   when the dialog has ended (the worker's stop time), with the longest
//   unanswered time until then;
// - typing "8" then "5" into the quality box: how many completed previews
//   the caption showed (one, of 85), and whether the file kept after OK is
//   byte for byte the one write start would write for the accepted settings.
//
//   lumivane_dialog_response [small|still|still-default|animation]...   (all when none is named)
//
// small: 64 x 64, whose jobs end at once, so that its closing times are the
// dialog's own (under Wine and Xvfb the hiding of a window takes about 2 s);
// still: 6000 x 4000 at quality 100 Slowest; still-default: the same at
// quality 75 Default; animation: 30 frames of 1920 x 1080 at quality 75
// Slowest. The module named by LUMIVANE_MODULE supplies the dialog template.
// Prints one line a measurement, in milliseconds.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/FrameEncoder.h"
#include "core/MetadataExport.h"
#include "core/PixelBuffer.h"
#include "plugin/OptionsDialog.h"
#include "plugin/PreviewText.h"
#include "resources/ResourceIds.h"
#include "tests/windows/DialogDriver.h"
#include "tests/windows/DialogTestHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Soft gradients under fine noise and a disc that moves from frame to frame,
// in the gathered byte order blue, green, red, alpha: costly to encode
// losslessly, as a photograph is.
bool FillPicture(PixelBuffer* buffer, int32_t width, int32_t height, int frame) {
  if (!AllocatePixelBuffer(buffer, width, height, 4, 8)) return false;
  uint32_t noise = 2463534242u + static_cast<uint32_t>(frame);
  const int32_t disc_x = width / 5 + frame * width / 40;
  const int32_t disc_y = height / 2;
  const int64_t radius = height / 4;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p =
        static_cast<uint8_t*>(buffer->data) + static_cast<size_t>(y) * (buffer->rowBits / 8);
    for (int32_t x = 0; x < width; ++x, p += 4) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = static_cast<int>(noise & 15) - 8;
      const int64_t dx = x - disc_x;
      const int64_t dy = y - disc_y;
      const bool disc = dx * dx + dy * dy < radius * radius;
      const auto channel = [&](int value) {
        return static_cast<uint8_t>(value + grain < 0     ? 0
                                    : value + grain > 255 ? 255
                                                          : value + grain);
      };
      p[0] = channel(disc ? 40 : 255 * y / height);
      p[1] = channel(disc ? 200 : 90 + 100 * x / width);
      p[2] = channel(disc ? 250 : 255 - 200 * x / width);
      p[3] = 255;
    }
  }
  return true;
}

// What the dialog's thread takes from its queue, seen by a message hook on
// that thread: once armed, the time it takes the first key press or button
// press.
struct Watch {
  std::atomic<bool> armed{false};
  std::atomic<bool> taken{false};
  Clock::time_point taken_time;
};
Watch watch;

LRESULT CALLBACK WatchMessages(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* message = reinterpret_cast<const MSG*>(lparam);
  if (code == HC_ACTION && wparam == PM_REMOVE && watch.armed && !watch.taken &&
      (message->message == WM_KEYDOWN || message->message == WM_LBUTTONDOWN)) {
    watch.taken_time = Clock::now();
    watch.taken = true;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

struct Case {
  const char* name;
  int32_t width;
  int32_t height;
  int frames;
  int32_t quality;
  int32_t compression;
};

// The window's text as the window manager holds it, without asking the
// dialog's thread.
std::string HeldText(HWND window) {
  wchar_t text[256] = {};
  const int length = InternalGetWindowText(window, text, 256);
  return std::string(text, text + length);
}

enum class Act { kSwitchOn, kQualityStep, kCompression, kEsc, kEnter, kCancelClick, kType85 };

const char* ActName(Act act) {
  switch (act) {
    case Act::kSwitchOn:
      return "preview switched on";
    case Act::kQualityStep:
      return "quality slider one step";
    case Act::kCompression:
      return "compression changed";
    case Act::kEsc:
      return "Esc";
    case Act::kEnter:
      return "Enter";
    case Act::kCancelClick:
      return "Cancel clicked";
    default:
      return "\"8\" then \"5\"";
  }
}

bool MakeDocument(const Case& c, FrameList* frames) {
  ResizeFrameList(frames, static_cast<size_t>(c.frames));
  for (int i = 0; i < c.frames; ++i) {
    FrameBuffer& frame = (*frames)[static_cast<size_t>(i)];
    if (!FillPicture(&frame.pixels, c.width, c.height, i)) return false;
    frame.duration_ms = 40;
  }
  return true;
}

// The file write start writes for `settings`.
bool WrittenFile(const FrameList& frames, const WriteConfig& settings,
                 const MetadataSlot slots[kMetadataSlotCount], WebPData* file) {
  return EncodeFrames(&frames, settings, file, nullptr, PixelsAfterEncode::kFreed) &&
         AddMetadataChunks(settings, slots, file);
}

// `into_ms`: for a closing act, how long the first job has run when the input
// is queued.
void Measure(DialogTestHost* host, const Case& c, const FrameList& frames, Act act, int into_ms) {
  WriteConfig settings;
  settings.quality = c.quality;
  settings.compression = c.compression;
  settings.animation = c.frames > 1;
  settings.show_preview = act != Act::kSwitchOn;
  MetadataSlot slots[kMetadataSlotCount] = {};
  SetMetadataTags(slots);
  WebPData encoded = {};
  int unanswered = 0;
  int previews_shown = 0;
  Clock::time_point queued;
  Clock::time_point ended;
  bool computing = false;
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
  {
    DialogDriver driver(
        "Lumivane",
        [&](DialogDriver& d) {
          HWND preview_box = d.Item(IDC_PREVIEW_BOX);
          watch.taken = false;
          watch.armed = true;
          queued = Clock::now();
          switch (act) {
            case Act::kSwitchOn:
              // Nothing is computed yet: the dialog settles where the click
              // is aimed first.
              d.Settle();
              queued = Clock::now();
              d.PressMouse(IDC_PREVIEW_BOX);
              break;
            case Act::kQualityStep:
              d.Focus(IDC_QUALITY_SLIDER);
              queued = Clock::now();
              d.Press(VK_LEFT);
              break;
            case Act::kCompression:
              d.Focus(IDC_DEFAULT_BUTTON);
              queued = Clock::now();
              d.Press(c.compression == 2 ? VK_UP : VK_DOWN);
              break;
            case Act::kType85: {
              // The first preview first, so that "8" starts a job of its own.
              watch.armed = false;
              d.WaitPreview(3600);
              d.Focus(IDC_QUALITY_BOX);
              SendMessageA(d.Item(IDC_QUALITY_BOX), EM_SETSEL, 0, -1);
              watch.taken = false;
              watch.armed = true;
              queued = Clock::now();
              d.Press('8');
              d.Press('5');
              std::string last = HeldText(preview_box);
              while (IsWindow(d.dialog()) &&
                     (last == kPreviewPendingCaption || d.Text(IDC_QUALITY_BOX) != "85" ||
                      previews_shown == 0)) {
                const std::string now = HeldText(preview_box);
                if (now != last && now != kPreviewPendingCaption) ++previews_shown;
                last = now;
                Sleep(1);
              }
              d.Click(IDOK);
              d.WaitClosed(3600);
              return;
            }
            default: {
              // A closing key once the first job has run for a while.
              watch.armed = false;
              unanswered = d.LongestUnanswered(into_ms);
              computing = HeldText(preview_box) == kPreviewPendingCaption;
              watch.taken = false;
              watch.armed = true;
              queued = Clock::now();
              if (act == Act::kCancelClick) {
                d.PressMouse(IDCANCEL);
              } else {
                d.Press(act == Act::kEsc ? VK_ESCAPE : VK_RETURN);
              }
              while (IsWindow(d.dialog()))
                unanswered = std::max(unanswered, d.LongestUnanswered(50));
              return;
            }
          }
          unanswered = d.LongestUnanswered(3000);
          computing = HeldText(preview_box) == kPreviewPendingCaption;
          d.Press(VK_ESCAPE);
          d.WaitClosed(3600);
        },
        DialogDriver::Start::kShown);
    RunOptionsDialog(&settings, slots, host->plugin_ref(), &frames, false, &encoded,
                     DialogTestHost::display_pixels());
    ended = Clock::now();
    watch.armed = false;
  }
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  std::printf("%-13s %4d x %-4d %2d frame(s) q%-3d m%d  %-24s", c.name, c.width, c.height, c.frames,
              c.quality, c.compression, ActName(act));
  switch (act) {
    case Act::kEsc:
    case Act::kEnter:
    case Act::kCancelClick:
      std::printf("%2d s in: taken %7.1f ms, dialog ended %8.1f ms, longest unanswered %5d ms%s\n",
                  into_ms / 1000, Milliseconds(queued, watch.taken_time),
                  Milliseconds(queued, ended), unanswered,
                  computing ? "" : " (no job was running)");
      break;
    case Act::kType85: {
      WebPData written = {};
      const bool same = WrittenFile(frames, settings, slots, &written) &&
                        written.size == encoded.size &&
                        std::memcmp(written.bytes, encoded.bytes, encoded.size) == 0;
      std::printf("previews shown %d, kept quality %d, OK's file %s write start's\n",
                  previews_shown, settings.quality, same ? "equals" : "DIFFERS FROM");
      ReleaseWebPData(&written);
      break;
    }
    default:
      std::printf("taken %7.1f ms, longest unanswered %5d ms over 3 s%s\n",
                  Milliseconds(queued, watch.taken_time), unanswered,
                  computing ? "" : " (the job had ended)");
      break;
  }
  std::fflush(stdout);
  ReleaseWebPData(&encoded);
}

}  // namespace

int main(int argc, char** argv) {
  const Case cases[] = {{"small", 64, 64, 1, 75, 1},
                        {"still", 6000, 4000, 1, 100, 2},
                        {"still-default", 6000, 4000, 1, 75, 1},
                        {"animation", 1920, 1080, 30, 75, 2}};
  std::vector<std::string> wanted(argv + 1, argv + argc);
  if (wanted.empty()) wanted = {"small", "still", "still-default", "animation"};
  DialogTestHost host;
  if (!host.module_loaded()) {
    std::fprintf(stderr, "LUMIVANE_MODULE must name the built module\n");
    return 2;
  }
  for (const std::string& name : wanted) {
    const Case* found = nullptr;
    for (const Case& c : cases) {
      if (name == c.name) found = &c;
    }
    if (found == nullptr) {
      std::fprintf(stderr, "no case '%s' (small, still, still-default, animation)\n", name.c_str());
      return 2;
    }
    FrameList document;
    if (!MakeDocument(*found, &document)) {
      std::fprintf(stderr, "out of memory for the %s\n", found->name);
      return 1;
    }
    for (Act act : {Act::kSwitchOn, Act::kQualityStep, Act::kCompression}) {
      Measure(&host, *found, document, act, 0);
    }
    for (int into_ms : {1000, 10000, 60000}) {
      for (Act act : {Act::kEsc, Act::kEnter, Act::kCancelClick}) {
        Measure(&host, *found, document, act, into_ms);
      }
    }
    Measure(&host, *found, document, Act::kType85, 0);
  }
  return 0;
}
