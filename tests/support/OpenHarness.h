// Opening files through the loaded module in the simulated host, for the
// open scenarios: the module is loaded once, every test gets a fresh host.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/OpenSequence.h"
#include "tests/support/ModuleUnderTest.h"
#include "tests/support/TestFiles.h"

class OpenHarness : public ::testing::Test {
 protected:
  void SetUp() override { host_ = std::make_unique<SimulatedHost>(ModuleUnderTest()); }
  // The module, and the suites its cache holds, outlive the host: a test that
  // ended on an exception (-1) leaves them acquired, by the plug-in's
  // contract, until a call that ends a sequence. One such call (options
  // finish, which does nothing else) hands them back to this host before it
  // goes, and the host must then hold nothing of the plug-in's.
  void TearDown() override {
    host_->Call(formatSelectorOptionsFinish);
    host_->CheckTeardown();
    EXPECT_TRUE(host_->violations().empty()) << host_->violations().Report();
    host_.reset();
  }

  // Opens the bytes as a file; the host must have seen no contract violation.
  OpenDocument Open(const test_files::Bytes& file, const OpenOptions& options = {}) {
    const auto path = dir_ / ("open-" + std::to_string(++files_) + ".webp");
    test_files::WriteBytes(path, file);
    OpenDocument document;
    std::string error;
    EXPECT_TRUE(OpenWebPFile(*host_, path.string(), options, &document, &error)) << error;
    EXPECT_TRUE(host_->violations().empty()) << host_->violations().Report();
    return document;
  }

  std::unique_ptr<SimulatedHost> host_;
  test_files::TempDir dir_;
  int files_ = 0;
};
