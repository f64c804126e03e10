// The simulated host reads a module's property list before its first call,
// as Photoshop does, and refuses a module without a sound one. (What counts
// as sound is checked case by case in tests/resources.)

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/PluginModule.h"

namespace {

TEST(ModuleLoader, LoadsTheModuleWhosePropertyListNamesItsEntryPoint) {
  const char* path = std::getenv("LUMIVANE_MODULE");
  ASSERT_NE(path, nullptr) << "LUMIVANE_MODULE is not set";
  std::string error;
  auto module = PluginModule::Load(path, &error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_NE(module->entry(), nullptr);
}

TEST(ModuleLoader, RefusesALibraryWithoutAPropertyList) {
  // A library that loads and exports functions, but is no format module.
  std::string error;
  EXPECT_EQ(PluginModule::Load("comctl32.dll", &error), nullptr);
  EXPECT_NE(error.find("no property list"), std::string::npos) << error;
}

}  // namespace
