/*
 * Checks that standard streams found closed are reported and filled with /dev/null, so that files
 * opened later do not take numbers 0 to 2. Each case closes its streams in a child process, which
 * keeps the test program's own streams open. The first check that fails there becomes the exit
 * code, and the parent expects 0.
 */
#include "base/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool IsDevNull(int fd) {
  struct stat held {
  }, null{};
  // st_rdev is the device a node stands for, so the match is by device and not by path. Block
  // devices are numbered separately, hence the check for a character device.
  return fstat(fd, &held) == 0 && stat("/dev/null", &null) == 0 && held.st_rdev == null.st_rdev &&
         S_ISCHR(held.st_mode);
}

// In a child of its own: the streams listed in closed are closed, then held; a file opened
// afterwards must get a number of its own. The exit code says what failed (0: nothing).
int HeldInAChild(bool input, bool output, bool error) {
  if (input) close(0);
  if (output) close(1);
  if (error) close(2);
  ClosedStreams closed = HoldClosedStandardStreams();
  if (closed.Input != input || closed.Output != output || closed.Error != error) return 1;
  for (int fd = 0; fd < 3; ++fd) {
    bool was_closed = fd == 0 ? input : fd == 1 ? output : error;
    if (was_closed && !IsDevNull(fd)) return 2;
    if ((fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR && was_closed) return 3;
  }
  // open gives the lowest free number, so 0 to 2 would mean a stream was left free. A failed open,
  // -1, ends in 4 as well.
  int opened = open("/dev/zero", O_RDONLY);
  return opened > 2 ? 0 : 4;
}

struct ClosedCase {
  const char* Label;
  bool Input, Output, Error;
};

class ClosedStandardStreams : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedStandardStreams, AreHeldOnDevNullAndNothingElseTakesTheirNumbers) {
  const ClosedCase& c = GetParam();
  EXPECT_EXIT(std::_Exit(HeldInAChild(c.Input, c.Output, c.Error)), ::testing::ExitedWithCode(0),
              "");
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStandardStreams,
                         ::testing::Values(ClosedCase{"None", false, false, false},
                                           ClosedCase{"Input", true, false, false},
                                           ClosedCase{"Output", false, true, false},
                                           ClosedCase{"Error", false, false, true},
                                           ClosedCase{"InputAndError", true, false, true},
                                           ClosedCase{"All", true, true, true}),
                         [](const auto& row) { return std::string(row.param.Label); });

}  // namespace
