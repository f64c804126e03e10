// The dialogs find their templates through the module instance that the load
// notification recorded whenever the host cannot name the module: the about
// box then still opens from Lumivane.8bi.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "host/PluginModule.h"
#include "tests/windows/DialogDriver.h"

namespace {

SPErr RefuseEverySuite(const char*, int32_t, const void**) { return -1; }
SPErr ReleaseNothing(const char*, int32_t) { return 0; }

// Runs the about selector. True when the box showed (the driver closes it).
bool AboutBoxShows(PluginMainProc entry, SPPluginRef plugin_ref) {
  SPBasicSuite basic = {RefuseEverySuite, ReleaseNothing, nullptr, nullptr,
                        nullptr,          nullptr,        nullptr};
  AboutRecord about{};
  about.sSPBasic = &basic;
  about.plugInRef = plugin_ref;
  DialogDriver driver("About Lumivane", [](DialogDriver&) {});
  intptr_t slot = 0;
  int16_t result = 0;
  entry(formatSelectorAbout, &about, &slot, &result);
  return driver.found();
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
