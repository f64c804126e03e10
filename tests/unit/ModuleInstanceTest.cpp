#include <gtest/gtest.h>

#include <cstring>

#include "common/HostSuites.h"
#include "win/ModuleInstance.h"

namespace {

// A host whose SP Access suite answers with a fixed instance or errors, and
// which can refuse the suite altogether.
struct AccessHost {
  static inline SPErr acquire_error = 0;
  static inline SPErr access_error = 0;
  static inline SPErr info_error = 0;
  static inline bool no_access = false;
  static inline bool no_routines = false;
  static inline void* instance = nullptr;
  static inline int acquisitions = 0;
  static inline SPPluginRef asked_for = nullptr;

  static SPAccessRef Access() { return reinterpret_cast<SPAccessRef>(&acquisitions); }
  static SPErr GetPluginAccess(SPPluginRef plugin, SPAccessRef* out) {
    asked_for = plugin;
    *out = no_access ? nullptr : Access();
    return access_error;
  }
  static SPErr GetAccessInfo(SPAccessRef access, SPPlatformAccessInfo* info) {
    if (access != Access()) return -3;
    info->defaultAccess = instance;
    return info_error;
  }
  static SPErr Acquire(const char* name, int32_t version, const void** suite) {
    static SPAccessSuite access = {};
    access.GetPluginAccess = no_routines ? nullptr : GetPluginAccess;
    access.GetAccessInfo = no_routines ? nullptr : GetAccessInfo;
    if (std::strcmp(name, kSPAccessSuite) != 0 || version != kSPAccessSuiteVersion) return -1;
    ++acquisitions;
    *suite = acquire_error == 0 ? &access : nullptr;
    return acquire_error;
  }
  static SPErr Release(const char*, int32_t) { return 0; }
};

SPBasicSuite access_basic = {
    AccessHost::Acquire, AccessHost::Release, nullptr, nullptr, nullptr, nullptr, nullptr};

class ModuleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AccessHost::acquire_error = AccessHost::access_error = AccessHost::info_error = 0;
    AccessHost::no_access = AccessHost::no_routines = false;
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
    SPErr access_error;
    SPErr info_error;
    bool no_access;
    bool no_instance;
    bool no_routines;
    bool no_basic_suite;
  };
  const Case cases[] = {
      {"suite refused", -1, 0, 0, false, false, false, false},
      {"access lookup fails", 0, -2, 0, false, false, false, false},
      {"no access given", 0, 0, 0, true, false, false, false},
      {"access information fails", 0, 0, -2, false, false, false, false},
      {"no instance given", 0, 0, 0, false, true, false, false},
      {"suite without the routines", 0, 0, 0, false, false, true, false},
      {"no basic suite", 0, 0, 0, false, false, false, true},
  };
  for (const Case& c : cases) {
    ReleaseHostSuites();
    AccessHost::acquire_error = c.acquire_error;
    AccessHost::access_error = c.access_error;
    AccessHost::info_error = c.info_error;
    AccessHost::no_access = c.no_access;
    AccessHost::no_routines = c.no_routines;
    AccessHost::instance = c.no_instance ? nullptr : &host_instance_;
    SetBasicSuite(c.no_basic_suite ? nullptr : &access_basic);
    EXPECT_EQ(ModuleInstanceFor(plugin_ref_), &recorded_instance_) << c.what;
  }
}

}  // namespace
