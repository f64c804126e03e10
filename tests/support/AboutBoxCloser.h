// Closes the plug-in's about box from a second thread while it lives: on
// Windows the about selector runs a real modal box, which a test must end.
// Without a window system there is no box and this does nothing.
#pragma once

#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

class AboutBoxCloser {
 public:
  AboutBoxCloser()
      : closer_([this] {
          while (!done_) {
            if (HWND box = FindWindowA(nullptr, "About Lumivane")) {
              closed_ = true;
              PostMessageA(box, WM_CLOSE, 0, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~AboutBoxCloser() {
    done_ = true;
    closer_.join();
  }
  AboutBoxCloser(const AboutBoxCloser&) = delete;
  AboutBoxCloser& operator=(const AboutBoxCloser&) = delete;

  // Whether a box showed and was closed.
  bool closed_a_box() const { return closed_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> closed_{false};
  std::thread closer_;
};
#else
class AboutBoxCloser {
 public:
  bool closed_a_box() const { return false; }
};
#endif
