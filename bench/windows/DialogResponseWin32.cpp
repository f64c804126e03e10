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
//   byte for byte the one write start would write for the accepted settings;
// - saving (--save): how long the first job takes; Enter queued half way
//   through it: the time until the file is there for write start (the
//   dialog's end, plus write start's encode when the dialog hands over no
//   file), and whether it is byte for byte write start's. The dialog's end
//   is counted where its window hides (it has handed over its file then),
//   and also where the window is gone, which under Wine without a window
//   manager comes about 2 s later (Wine waits that long to see the window
//   withdrawn). Then each Keep box and Loop forever clicked once the
//   preview is shown: the time until the caption shows the new size.
//
//   lumivane_dialog_response [--response|--save] [small|still|still-default|animation]...
//
// All measurements (the response, then saving) and all documents when none
// are named.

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

// Metadata of a camera's size: EXIF, XMP and a colour profile.
void FillMetadata(MetadataSlot slots[kMetadataSlotCount]) {
  SetMetadataTags(slots);
  const size_t sizes[kMetadataSlotCount] = {12000, 6000, 3144};
  for (int i = 0; i < kMetadataSlotCount; ++i) {
    uint8_t* bytes = static_cast<uint8_t*>(WebPMalloc(sizes[i]));
    for (size_t j = 0; j < sizes[i]; ++j) bytes[j] = static_cast<uint8_t>(j * 7 + i);
    slots[i].payload = WebPData{bytes, sizes[i]};
  }
}

bool SameBytes(const WebPData& a, const WebPData& b) {
  return a.size == b.size && std::memcmp(a.bytes, b.bytes, a.size) == 0;
}

// Saving with the preview on: the first job's time; Enter queued half way
// through it, and the time from there to the file write start writes; then
// each Keep box and Loop forever once the preview is shown.
void MeasureSave(DialogTestHost* host, const Case& c, const FrameList& frames) {
  WriteConfig settings;
  settings.quality = c.quality;
  settings.compression = c.compression;
  settings.animation = c.frames > 1;
  settings.show_preview = true;
  MetadataSlot slots[kMetadataSlotCount] = {};
  FillMetadata(slots);
  std::printf("%-13s %4d x %-4d %2d frame(s) q%-3d m%d  ", c.name, c.width, c.height, c.frames,
              c.quality, c.compression);

  // The first job, left alone.
  double job_ms = 0;
  {
    WriteConfig accepted = settings;
    WebPData encoded = {};
    DialogDriver driver(
        "Lumivane",
        [&](DialogDriver& d) {
          const Clock::time_point shown = Clock::now();
          while (IsWindow(d.dialog()) &&
                 HeldText(d.Item(IDC_PREVIEW_BOX)) == kPreviewPendingCaption) {
            Sleep(1);
          }
          job_ms = Milliseconds(shown, Clock::now());
          d.Press(VK_ESCAPE);
          d.WaitClosed(3600);
        },
        DialogDriver::Start::kShown);
    RunOptionsDialog(&accepted, slots, host->plugin_ref(), &frames, false, &encoded,
                     DialogTestHost::display_pixels());
    ReleaseWebPData(&encoded);
  }
  std::printf("first job %9.1f ms\n", job_ms);

  // Enter half way through the job.
  {
    WriteConfig accepted = settings;
    WebPData encoded = {};
    Clock::time_point queued;
    Clock::time_point hidden;
    double ok_into_ms = 0;
    {
      DialogDriver driver(
          "Lumivane",
          [&](DialogDriver& d) {
            const Clock::time_point shown = Clock::now();
            Sleep(static_cast<DWORD>(job_ms / 2));
            queued = Clock::now();
            ok_into_ms = Milliseconds(shown, queued);
            d.Press(VK_RETURN);
            // The dialog hides as it ends, when it has handed over its file;
            // its window then goes once Wine has seen it withdrawn.
            while (IsWindow(d.dialog()) && IsWindowVisible(d.dialog())) Sleep(1);
            hidden = Clock::now();
            d.WaitClosed(3600);
          },
          DialogDriver::Start::kShown);
      RunOptionsDialog(&accepted, slots, host->plugin_ref(), &frames, false, &encoded,
                       DialogTestHost::display_pixels());
    }
    const Clock::time_point dialog_ended = Clock::now();
    const bool handed_over = encoded.bytes != nullptr;
    WebPData written = {};
    const bool wrote = WrittenFile(frames, accepted, slots, &written);
    // Without a file from the dialog, write start's encode is the way to it.
    const Clock::duration encode = handed_over ? Clock::duration{} : Clock::now() - dialog_ended;
    std::printf(
        "%-47s Enter %8.1f ms in: hidden %8.1f ms, ended %8.1f ms, file %8.1f ms after Enter "
        "without the window's end (%8.1f with it; job's remaining time %8.1f ms), %s\n",
        "", ok_into_ms, Milliseconds(queued, hidden), Milliseconds(queued, dialog_ended),
        Milliseconds(queued, hidden + encode), Milliseconds(queued, dialog_ended + encode),
        job_ms - ok_into_ms,
        !handed_over                           ? "encoded in write start"
        : wrote && SameBytes(encoded, written) ? "handed over, equals write start's"
                                               : "handed over, DIFFERS FROM write start's");
    ReleaseWebPData(&written);
    ReleaseWebPData(&encoded);
  }

  // Each box once the preview is shown.
  struct Box {
    int id;
    const char* name;
  };
  std::vector<Box> boxes = {{IDC_KEEP_EXIF_BOX, "Keep EXIF"},
                            {IDC_KEEP_XMP_BOX, "Keep XMP"},
                            {IDC_KEEP_COLOR_PROFILE_BOX, "Keep colour profile"}};
  if (settings.animation) boxes.push_back({IDC_LOOP_FOREVER_BOX, "Loop forever"});
  {
    WriteConfig accepted = settings;
    WebPData encoded = {};
    DialogDriver driver(
        "Lumivane",
        [&](DialogDriver& d) {
          HWND preview_box = d.Item(IDC_PREVIEW_BOX);
          for (const Box& box : boxes) {
            if (!d.WaitPreview(3600)) return;
            const std::string before = HeldText(preview_box);
            const bool was_checked = d.Checked(box.id);
            const Clock::time_point queued = Clock::now();
            d.PressMouse(box.id);
            // Once the click is taken, the caption is the new size, or says
            // that the preview is being computed until it is.
            const auto deadline = queued + std::chrono::seconds(3600);
            while (IsWindow(d.dialog()) && d.Checked(box.id) == was_checked &&
                   Clock::now() < deadline) {
              Sleep(1);
            }
            std::string now = HeldText(preview_box);
            while (IsWindow(d.dialog()) && now == kPreviewPendingCaption &&
                   Clock::now() < deadline) {
              Sleep(1);
              now = HeldText(preview_box);
            }
            std::printf("%-47s %-20s new size %9.1f ms (%s to %s)\n", "", box.name,
                        Milliseconds(queued, Clock::now()), before.c_str(), now.c_str());
            std::fflush(stdout);
          }
          d.WaitPreview(3600);
          d.Click(IDOK);
          d.WaitClosed(3600);
        },
        DialogDriver::Start::kShown);
    RunOptionsDialog(&accepted, slots, host->plugin_ref(), &frames, false, &encoded,
                     DialogTestHost::display_pixels());
    WebPData written = {};
    const bool same = WrittenFile(frames, accepted, slots, &written) && SameBytes(written, encoded);
    std::printf("%-47s after the boxes, OK's file %s write start's\n", "",
                same ? "equals" : "DIFFERS FROM");
    ReleaseWebPData(&written);
    ReleaseWebPData(&encoded);
  }
  ClearMetadataSlots(slots);
  std::fflush(stdout);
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
  bool response = true;
  bool save = true;
  if (!wanted.empty() && (wanted[0] == "--response" || wanted[0] == "--save")) {
    response = wanted[0] == "--response";
    save = !response;
    wanted.erase(wanted.begin());
  }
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
    if (response) {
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
    if (save) MeasureSave(&host, *found, document);
  }
  return 0;
}
