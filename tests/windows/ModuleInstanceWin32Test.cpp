// The dialogs find their templates through the module instance that the load
// notification recorded whenever the host cannot name the module: the about
// box then still opens from Lumivane.8bi.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/PluginModule.h"

namespace {

SPErr RefuseEverySuite(const char*, int32_t, const void**) { return -1; }
SPErr ReleaseNothing(const char*, int32_t) { return 0; }

// Runs the about selector and closes the box from a second thread as soon as
// it shows. True when it showed.
bool AboutBoxShows(PluginMainProc entry, SPPluginRef plugin_ref) {
  SPBasicSuite basic = {RefuseEverySuite, ReleaseNothing};
  AboutRecord about = {&basic, plugin_ref};
  std::atomic<bool> shown{false};
  std::atomic<bool> returned{false};
  std::thread closer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!returned && std::chrono::steady_clock::now() < deadline) {
      if (HWND box = FindWindowA(nullptr, "About Lumivane")) {
        shown = true;
        PostMessageA(box, WM_CLOSE, 0, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  intptr_t slot = 0;
  int16_t result = 0;
  entry(formatSelectorAbout, &about, &slot, &result);
  returned = true;
  closer.join();
  return shown;
}

TEST(ModuleInstance, AboutBoxOpensWhenTheHostCannotNameTheModule) {
  const char* path = std::getenv("LUMIVANE_MODULE");
  ASSERT_NE(path, nullptr) << "LUMIVANE_MODULE is not set";
  std::string error;
  auto module = PluginModule::Load(path, &error);
  ASSERT_NE(module, nullptr) << error;
  // No plug-in reference; then a reference whose SP Access suite the host
  // refuses.
  EXPECT_TRUE(AboutBoxShows(module->entry(), nullptr));
  EXPECT_TRUE(AboutBoxShows(module->entry(), reinterpret_cast<SPPluginRef>(0x10)));
}

}  // namespace
