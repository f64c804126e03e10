// What the scenario tests share: the module under test (loaded once, from
// LUMIVANE_MODULE), scratch files, and the check that the host saw no
// contract violation.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/SimulatedHost.h"
#include "tests/support/ModuleUnderTest.h"

// Writes `bytes` to a fresh file in the test's scratch folder; returns its path.
// The folder is removed when the test passes and kept when it fails.
std::string WriteScratchFile(const std::string& name, const std::string& bytes);

// The path of `name` in the test's scratch folder, which is made; nothing is
// written there.
std::string ScratchPath(const std::string& name);

#define EXPECT_NO_HOST_VIOLATIONS(host) \
  EXPECT_TRUE((host).violations().empty()) << (host).violations().Report()
