// What the dialogs need of a host, for tests that link the core and drive the
// dialogs directly: the basic suite with the Buffer, GetFileList and SP Access
// suites (the last one naming the built module, whose dialog templates the
// dialogs load), and a displayPixels that draws with GDI. It counts what the
// plug-in asks for, so that a test sees how often the preview encoded and
// drew, and it can be told to fail the drawing.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "interface/HostInterface.h"
#include "tests/support/CoreSuites.h"

// One drawing the plug-in asked for: the map's size, where it went, its
// first pixel and the colour-management option.
struct DrawnPixels {
  int32_t width;
  int32_t height;
  int32_t row;
  int32_t col;
  uint8_t first_pixel[4];
  uint32_t color_management;
};

class DialogTestHost {
 public:
  // Loads the module named by LUMIVANE_MODULE and makes this the core's host.
  DialogTestHost();
  ~DialogTestHost();
  DialogTestHost(const DialogTestHost&) = delete;
  DialogTestHost& operator=(const DialogTestHost&) = delete;

  bool module_loaded() const { return module_ != nullptr; }
  SPPluginRef plugin_ref() { return reinterpret_cast<SPPluginRef>(&plugin_record_); }
  static DisplayPixelsProc display_pixels() { return DisplayPixels; }

  // Counts since the host was made.
  int acquisitions(const std::string& suite) const { return suites_.acquisitions(suite); }
  int buffer_allocations() const;
  int outstanding_buffers() const;
  const std::vector<std::string>& browsed_urls() const { return browsed_urls_; }
  // Every displayPixels call, in order.
  std::vector<DrawnPixels> drawn() const;
  void set_fail_display(bool fail);
  // Runs on the dialog's thread at the start of the next displayPixels
  // call only, as a busy host's drawing would keep the dialog's thread.
  void set_before_next_display(std::function<void()> work);
  // Serves a GetFileList suite whose URL routine is missing, as an
  // incomplete host might.
  void set_without_browse_url(bool without);

 private:
  static Ptr BufferNew(uint32_t* requested_size, uint32_t minimum_size);
  static void BufferDispose(Ptr* buffer);
  static SPErr BrowseUrl(const char* url);
  static SPErr GetPluginAccess(SPPluginRef plugin, SPAccessRef* access);
  static SPErr GetAccessInfo(SPAccessRef access, SPPlatformAccessInfo* info);
  static OSErr DisplayPixels(const PSPixelMap* source, const VRect* source_rect,
                             int32_t destination_row, int32_t destination_column,
                             void* platform_context);

  HMODULE module_ = nullptr;
  int plugin_record_ = 0;
  CoreSuites suites_;
  std::map<void*, uint32_t> blocks_;
  int buffer_allocations_ = 0;
  std::vector<std::string> browsed_urls_;
  std::vector<DrawnPixels> drawn_;
  bool fail_display_ = false;
  std::function<void()> before_next_display_;
  // The plug-in draws and takes buffers on the dialog's thread while the test
  // reads on its own.
  mutable CRITICAL_SECTION lock_;
};
