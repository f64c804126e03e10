// How soon the options dialog answers the user while its preview encodes a
// large document: the time from a key queued during the encode to the
// dialog's end (Esc, the dialog's Cancel), and from a quality change queued
// during the encode (Left on the quality slider) to the paint that starts the
// encode of the new quality. Each is taken at several moments into the
// encode, since the encoder asks whether to go on more often in some of its
// stages than in others.
//
//   lumivane_dialog_response [idle|still|animation]...   (all when none is named)
//
// still: 6000 x 4000 at quality 100 Slowest; animation: 30 frames of
// 1920 x 1080 at quality 75 Slowest; idle: the preview off, so the time the
// dialog itself takes to close. The module named by LUMIVANE_MODULE supplies
// the dialog template. Prints one line a measurement, in milliseconds from
// the moment the key is queued: when the dialog's thread takes the key from
// its queue, and when the dialog has ended (RunOptionsDialog returned) or the
// paint that starts the new encode is taken.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/MetadataExport.h"
#include "common/PixelBuffer.h"
#include "resources/ResourceIds.h"
#include "tests/windows/DialogDriver.h"
#include "tests/windows/DialogTestHost.h"
#include "win/OptionsDialog.h"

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
// that thread: once armed, the time it takes the first key press, and the
// time of the dialog's first paint after that.
struct Watch {
  HWND dialog = nullptr;
  std::atomic<bool> armed{false};
  std::atomic<bool> key_taken{false};
  std::atomic<bool> painted{false};
  Clock::time_point key_time;
  Clock::time_point paint_time;
};
Watch watch;

LRESULT CALLBACK WatchMessages(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* message = reinterpret_cast<const MSG*>(lparam);
  if (code == HC_ACTION && wparam == PM_REMOVE && watch.armed) {
    if (message->message == WM_KEYDOWN && !watch.key_taken) {
      watch.key_time = Clock::now();
      watch.key_taken = true;
    }
    if (message->message == WM_PAINT && message->hwnd == watch.dialog && watch.key_taken &&
        !watch.painted) {
      watch.paint_time = Clock::now();
      watch.painted = true;
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

struct Case {
  const char* name;
  int32_t width;
  int32_t height;
  int frames;
  int32_t quality;
  bool preview;
};

enum class Key { kCancel, kQualityChange };

bool Measure(DialogTestHost* host, const Case& c, Key key, int delay_ms) {
  FrameList frames;
  ResizeFrameList(&frames, static_cast<size_t>(c.frames));
  for (int i = 0; i < c.frames; ++i) {
    if (!FillPicture(&frames[static_cast<size_t>(i)].pixels, c.width, c.height, i)) {
      ClearFrameList(&frames);
      return false;
    }
    frames[static_cast<size_t>(i)].duration_ms = 40;
  }
  WriteConfig settings;
  settings.quality = c.quality;
  settings.compression = 2;
  settings.animation = c.frames > 1;
  MetadataSlot slots[kMetadataSlotCount] = {};
  SetMetadataTags(slots);
  WebPData encoded = {};

  Clock::time_point queued;
  Clock::time_point ended;
  bool busy = true;
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
  {
    DialogDriver driver("Lumivane", [&](DialogDriver& d) {
      watch.dialog = d.dialog();
      // The slider takes the keys. The preview is switched on as a click
      // would, but without moving the focus and without waiting for the
      // paint that encodes.
      d.Focus(IDC_QUALITY_SLIDER);
      if (c.preview) {
        HWND preview_box = d.Item(IDC_PREVIEW_BOX);
        SendMessageA(preview_box, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(d.dialog(), WM_COMMAND, MAKEWPARAM(IDC_PREVIEW_BOX, BN_CLICKED),
                     reinterpret_cast<LPARAM>(preview_box));
        busy = d.WaitBusy();
      }
      Sleep(static_cast<DWORD>(delay_ms));
      watch.key_taken = false;
      watch.painted = false;
      watch.armed = true;
      queued = Clock::now();
      d.Press(key == Key::kCancel ? VK_ESCAPE : VK_LEFT);
      if (key == Key::kQualityChange) {
        for (int i = 0; i < 600000 && !watch.painted; ++i) Sleep(1);
        watch.armed = false;
        d.Press(VK_ESCAPE);
      }
      d.WaitClosed();
    });
    RunOptionsDialog(&settings, slots, host->plugin_ref(), &frames, false, &encoded,
                     DialogTestHost::display_pixels());
    ended = Clock::now();
    watch.armed = false;
  }
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  if (c.preview) {
    std::printf("%-9s %5d x %-5d %2d frame(s) q%-3d Slowest, queued %4d ms into the encode: ",
                c.name, c.width, c.height, c.frames, c.quality, delay_ms);
  } else {
    std::printf("%-9s nothing encoding, queued %4d ms after the dialog settled: ", c.name,
                delay_ms);
  }
  if (key == Key::kCancel) {
    std::printf("Esc taken %8.1f ms, dialog ended %8.1f ms", Milliseconds(queued, watch.key_time),
                Milliseconds(queued, ended));
  } else {
    std::printf("Left taken %8.1f ms, new encode's paint %8.1f ms",
                Milliseconds(queued, watch.key_time), Milliseconds(queued, watch.paint_time));
  }
  std::printf("%s\n", busy ? "" : " (the preview was not encoding)");
  std::fflush(stdout);
  ReleaseWebPData(&encoded);
  ClearFrameList(&frames);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // idle: the dialog's own time to close, with nothing encoding.
  const Case cases[] = {{"idle", 64, 64, 1, 100, false},
                        {"still", 6000, 4000, 1, 100, true},
                        {"animation", 1920, 1080, 30, 75, true}};
  std::vector<std::string> wanted(argv + 1, argv + argc);
  if (wanted.empty()) wanted = {"idle", "still", "animation"};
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
      std::fprintf(stderr, "no case '%s' (still, animation)\n", name.c_str());
      return 2;
    }
    for (Key key : {Key::kCancel, Key::kQualityChange}) {
      if (!found->preview && key == Key::kQualityChange) continue;
      for (int delay_ms : {300, 1000, 2500, 5000}) {
        if (!Measure(&host, *found, key, delay_ms)) {
          std::fprintf(stderr, "out of memory for the %s\n", found->name);
          return 1;
        }
      }
    }
  }
  return 0;
}
