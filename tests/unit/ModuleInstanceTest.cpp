/*
 * Checks where ModuleInstanceFor gets the module's instance: from the host's SP Access suite when
 * it is given a plug-in reference, otherwise from the pointer stored by RecordModuleInstance.
 * AccessHost plays the suite's two routines, and CoreSuites serves them to the code under test.
 * Host and recorded instance are the addresses of two different members, so a result shows which
 * path was taken.
 */
#include <gtest/gtest.h>

#include "core/HostSuites.h"
#include "plugin/ModuleInstance.h"
#include "tests/support/CoreSuites.h"

namespace {

// An SP Access suite that answers with a fixed instance or errors.
struct AccessHost {
  static inline SPErr access_error = 0;
  static inline SPErr info_error = 0;
  static inline bool no_access = false;
  static inline void* instance = nullptr;
  static inline SPPluginRef asked_for = nullptr;

  // The address of `instance` serves as the opaque access reference. GetAccessInfo recognises it
  // and answers any other reference with an error.
  static SPAccessRef Access() { return reinterpret_cast<SPAccessRef>(&instance); }
  static SPErr GetPluginAccess(SPPluginRef plugin, SPAccessRef* out) {
    asked_for = plugin;
    *out = no_access ? nullptr : Access();
    // The reference is filled in even when an error is returned, and GetAccessInfo does the same
    // with the instance. A caller that ignored the code would end up with the host's instance, and
    // the fallback test would notice.
    return access_error;
  }
  static SPErr GetAccessInfo(SPAccessRef access, SPPlatformAccessInfo* info) {
    if (access != Access()) return -3;
    info->defaultAccess = instance;
    return info_error;
  }
};

class ModuleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AccessHost::access_error = AccessHost::info_error = 0;
    AccessHost::no_access = false;
    AccessHost::instance = &host_instance_;
    AccessHost::asked_for = nullptr;
    ServeAccess(0, false);
    RecordModuleInstance(&recorded_instance_);
  }
  // The recorded pointer leads to a member of this fixture, so it must not stay behind after the
  // test.
  void TearDown() override { RecordModuleInstance(nullptr); }

  // The suite as the host serves it: refused with `acquire_error` when that
  // is not 0, or without its two routines.
  void ServeAccess(SPErr acquire_error, bool no_routines) {
    access_.GetPluginAccess = no_routines ? nullptr : AccessHost::GetPluginAccess;
    access_.GetAccessInfo = no_routines ? nullptr : AccessHost::GetAccessInfo;
    suites_.Serve(kSPAccessSuite, kSPAccessSuiteVersion, &access_, acquire_error);
  }

  CoreSuites suites_;
  SPAccessSuite access_ = {};
  int host_instance_ = 0;
  int recorded_instance_ = 0;
  // An arbitrary value: AccessHost only stores it for comparison and never follows it.
  SPPluginRef plugin_ref_ = reinterpret_cast<SPPluginRef>(0x1234);
};

TEST_F(ModuleInstanceTest, AsksTheHostForThePluginReference) {
  EXPECT_EQ(ModuleInstanceFor(plugin_ref_), &host_instance_);
  EXPECT_EQ(AccessHost::asked_for, plugin_ref_);
}

TEST_F(ModuleInstanceTest, WithoutAReferenceUsesTheRecordedInstanceAndAsksNothing) {
  EXPECT_EQ(ModuleInstanceFor(nullptr), &recorded_instance_);
  EXPECT_EQ(suites_.acquisitions(kSPAccessSuite), 0);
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
  // Each row breaks a single link of the chain from basic suite to instance and leaves the others
  // working, so every step needs its own fallback.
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
    // Comes before the suite is served anew, so that the round acquires it again and does not go
    // on with one from the round before.
    ReleaseHostSuites();
    ServeAccess(c.acquire_error, c.no_routines);
    AccessHost::access_error = c.access_error;
    AccessHost::info_error = c.info_error;
    AccessHost::no_access = c.no_access;
    AccessHost::instance = c.no_instance ? nullptr : &host_instance_;
    // Set in every round, because the case without a basic suite would otherwise affect what
    // follows it.
    SetBasicSuite(c.no_basic_suite ? nullptr : suites_.basic_suite());
    EXPECT_EQ(ModuleInstanceFor(plugin_ref_), &recorded_instance_) << c.what;
  }
}

}  // namespace
