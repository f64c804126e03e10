// A save onto a full device. The device is the test's own node in its
// scratch folder, never the machine's /dev/full: a host that wrongly
// replaced or truncated its output would harm only this node.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "host/SaveSequence.h"
#include "tests/scenario/ScenarioSupport.h"

namespace {

// Makes a full device (character device 1, 7) at `path`; false where none
// can be made or written to (not root, or a file system mounted nodev).
bool MakeFullDevice(const std::string& path) {
  if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const char byte = 0;
  const bool full = write(fd, &byte, 1) < 0 && errno == ENOSPC;
  close(fd);
  return full;
}

TEST(SaveOnDevice, AFullDeviceFailsWithWritErrAndStaysADevice) {
  const std::string device = ScratchPath("full");
  if (!MakeFullDevice(device)) {
    GTEST_SKIP() << "no full device can be made here (it needs root and a file system that "
                    "allows devices)";
  }
  SimulatedHost host(ModuleUnderTest());
  const Document document = MakeDocument({RgbaImage{5, 5, std::vector<uint8_t>(5 * 5 * 4, 128)}},
                                         {u"Background"}, plugInModeRGBColor, 8);
  const SaveOutcome outcome = RunSave(host, ReplayedSaveRequest(document, device));
  EXPECT_EQ(outcome.result, writErr);
  EXPECT_EQ(outcome.failed_step, "write continue");
  EXPECT_EQ(outcome.file_problem, "");
  struct stat status;
  ASSERT_EQ(lstat(device.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device was replaced";
  host.CheckTeardown();
  EXPECT_NO_HOST_VIOLATIONS(host);
}

}  // namespace
