/*
 * Plays the image editor for dialogs driven directly, with function tables whose routines allocate
 * buffers, record browsed addresses, name the loaded module and draw with GDI. Those routines are
 * static and take no context argument, so they reach the host through one file-wide pointer that
 * the constructor sets and the destructor clears; only one DialogTestHost can therefore serve at a
 * time. The lock guards the block map, the allocation count, the recorded drawings and the two
 * display settings, which the dialog's thread and the test's thread share.
 */
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/GdiDisplayPixels.h"
#include "tests/windows/DialogTestHost.h"

namespace {

DialogTestHost* current_host = nullptr;

// Leaves the section on every way out of a scope, including the early return in DisplayPixels. A
// copy would leave it twice, so copying is deleted.
class Locked {
 public:
  explicit Locked(CRITICAL_SECTION* lock) : lock_(lock) { EnterCriticalSection(lock_); }
  ~Locked() { LeaveCriticalSection(lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  CRITICAL_SECTION* lock_;
};

}  // namespace

DialogTestHost::DialogTestHost() {
  InitializeCriticalSection(&lock_);
  const char* path = std::getenv("LUMIVANE_MODULE");
  // When the variable is unset or the load fails, module_ stays null, which module_loaded()
  // reports.
  if (path != nullptr) module_ = LoadLibraryA(path);
  current_host = this;
  // Static, because the tables are served by address and must outlive this constructor.
  static const PSBufferSuite1 buffer_suite = {BufferNew, BufferDispose, nullptr, nullptr};
  static const SPAccessSuite access_suite = {nullptr, nullptr, GetPluginAccess, nullptr,
                                             nullptr, nullptr, GetAccessInfo,   nullptr,
                                             nullptr, nullptr, nullptr,         nullptr};
  suites_.Serve(kPSBufferSuite, kPSBufferSuiteVersion1, &buffer_suite);
  suites_.Serve(kSPAccessSuite, kSPAccessSuiteVersion, &access_suite);
  set_without_browse_url(false);
}

DialogTestHost::~DialogTestHost() {
  ReleaseHostSuites();
  current_host = nullptr;
  // Only blocks that were never disposed of are left in the map, so none is freed twice.
  for (auto& block : blocks_) std::free(block.first);
  if (module_ != nullptr) FreeLibrary(module_);
  DeleteCriticalSection(&lock_);
}

int DialogTestHost::buffer_allocations() const {
  Locked locked(&lock_);
  return buffer_allocations_;
}

int DialogTestHost::outstanding_buffers() const {
  Locked locked(&lock_);
  return static_cast<int>(blocks_.size());
}

std::vector<DrawnPixels> DialogTestHost::drawn() const {
  Locked locked(&lock_);
  return drawn_;
}

void DialogTestHost::set_fail_display(bool fail) {
  Locked locked(&lock_);
  fail_display_ = fail;
}

void DialogTestHost::set_before_next_display(std::function<void()> work) {
  Locked locked(&lock_);
  before_next_display_ = std::move(work);
}

void DialogTestHost::set_without_browse_url(bool without) {
  static const PSGetFileListSuite4 file_list_suite = {nullptr, nullptr, nullptr, BrowseUrl, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr};
  static const PSGetFileListSuite4 incomplete_file_list_suite = {};
  suites_.Serve(kPSGetFileListSuite, kPSGetFileListSuiteVersion4,
                without ? &incomplete_file_list_suite : &file_list_suite);
}

Ptr DialogTestHost::BufferNew(uint32_t* requested_size, uint32_t) {
  // malloc(0) may return null, which would read as a failure, so an empty request takes one byte;
  // the map still records 0.
  void* block = std::malloc(*requested_size == 0 ? 1 : *requested_size);
  if (block == nullptr) return nullptr;
  Locked locked(&current_host->lock_);
  current_host->blocks_[block] = *requested_size;
  ++current_host->buffer_allocations_;
  return static_cast<Ptr>(block);
}

void DialogTestHost::BufferDispose(Ptr* buffer) {
  if (buffer == nullptr || *buffer == nullptr) return;
  {
    // The entry goes before the block is freed: after the free, another thread's malloc could
    // return the same address, and this erase would drop that thread's entry.
    Locked locked(&current_host->lock_);
    current_host->blocks_.erase(*buffer);
  }
  std::free(*buffer);
  *buffer = nullptr;
}

SPErr DialogTestHost::BrowseUrl(const char* url) {
  current_host->browsed_urls_.push_back(url != nullptr ? url : "");
  return 0;
}

// The plug-in reference stands for its own access record here.
SPErr DialogTestHost::GetPluginAccess(SPPluginRef plugin, SPAccessRef* access) {
  if (plugin != current_host->plugin_ref()) return -1;
  *access = reinterpret_cast<SPAccessRef>(plugin);
  return 0;
}

SPErr DialogTestHost::GetAccessInfo(SPAccessRef access, SPPlatformAccessInfo* info) {
  if (access != reinterpret_cast<SPAccessRef>(current_host->plugin_ref())) return -1;
  *info = SPPlatformAccessInfo{};
  info->defaultAccess = current_host->module_;
  return 0;
}

OSErr DialogTestHost::DisplayPixels(const PSPixelMap* source, const VRect* source_rect,
                                    int32_t destination_row, int32_t destination_column,
                                    void* platform_context) {
  DialogTestHost* host = current_host;
  std::function<void()> before;
  {
    Locked locked(&host->lock_);
    // Swapping leaves the member empty, so the work runs for one call only. It runs with the lock
    // released, so the test's thread can still read the counts meanwhile.
    before.swap(host->before_next_display_);
  }
  if (before) before();
  {
    Locked locked(&host->lock_);
    DrawnPixels drawing = {source->bounds.right - source->bounds.left,
                           source->bounds.bottom - source->bounds.top,
                           destination_row,
                           destination_column,
                           {},
                           source->colorManagementOptions};
    std::memcpy(drawing.first_pixel, source->baseAddr, 4);
    host->drawn_.push_back(drawing);
    // The drawing is recorded before this return, so drawn() holds failed attempts too.
    if (host->fail_display_) return paramErr;
  }
  return GdiDisplayPixels(source, source_rect, destination_row, destination_column,
                          platform_context);
}
