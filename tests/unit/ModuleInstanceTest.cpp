#include <gtest/gtest.h>

#include <cstring>

#include "common/HostSuites.h"
#include "win/ModuleInstance.h"

namespace {

// A host whose SP Access suite answers with a fixed instance or error, and
// which can refuse the suite altogether.
struct AccessHost {
  static inline SPErr acquire_error = 0;
  static inline SPErr lookup_error = 0;
  static inline void* instance = nullptr;
  static inline int acquisitions = 0;
  static inline SPPluginRef asked_for = nullptr;

  static SPErr GetPluginInstance(SPPluginRef plugin, void** out) {
    asked_for = plugin;
    *out = instance;
    return lookup_error;
  }
  static SPErr Acquire(const char* name, int32_t version, const void** suite) {
    static const SPAccessSuite3 access = {GetPluginInstance};
    if (std::strcmp(name, kSPAccessSuite) != 0 || version != kSPAccessSuiteVersion3) return -1;
    ++acquisitions;
    *suite = acquire_error == 0 ? &access : nullptr;
    return acquire_error;
  }
  static SPErr Release(const char*, int32_t) { return 0; }
};

SPBasicSuite access_basic = {AccessHost::Acquire, AccessHost::Release};

class ModuleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AccessHost::acquire_error = AccessHost::lookup_error = 0;
    AccessHost::instance = &host_instance_;
    AccessHost::acquisitions = 0;
    AccessHost::asked_for = nullptr;
    SetBasicSuite(&access_basic);
    RecordModuleInstance(&recorded_instance_);
  }
  void TearDown() override {
    ReleaseHostSuites();
    SetBasicSuite(nullptr);
    RecordModuleInstance(nullptr);
  }

  int host_instance_ = 0;
  int recorded_instance_ = 0;
  SPPluginRef plugin_ref_ = reinterpret_cast<SPPluginRef>(0x1234);
};

TEST_F(ModuleInstanceTest, AsksTheHostForThePluginReference) {
  EXPECT_EQ(ModuleInstanceFor(plugin_ref_), &host_instance_);
  EXPECT_EQ(AccessHost::asked_for, plugin_ref_);
}

TEST_F(ModuleInstanceTest, WithoutAReferenceUsesTheRecordedInstanceAndAsksNothing) {
  EXPECT_EQ(ModuleInstanceFor(nullptr), &recorded_instance_);
  EXPECT_EQ(AccessHost::acquisitions, 0);
}

TEST_F(ModuleInstanceTest, FallsBackToTheRecordedInstanceWhenTheHostCannotTell) {
  struct Case {
    const char* what;
    SPErr acquire_error;
    SPErr lookup_error;
    bool no_instance;
    bool no_basic_suite;
  };
  const Case cases[] = {
      {"suite refused", -1, 0, false, false},
      {"lookup fails", 0, -2, false, false},
      {"no instance given", 0, 0, true, false},
      {"no basic suite", 0, 0, false, true},
  };
  for (const Case& c : cases) {
    ReleaseHostSuites();
    AccessHost::acquire_error = c.acquire_error;
    AccessHost::lookup_error = c.lookup_error;
    AccessHost::instance = c.no_instance ? nullptr : &host_instance_;
    SetBasicSuite(c.no_basic_suite ? nullptr : &access_basic);
    EXPECT_EQ(ModuleInstanceFor(plugin_ref_), &recorded_instance_) << c.what;
  }
}

}  // namespace
