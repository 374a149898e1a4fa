#include "base/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool IsClosed(int fd) {
  return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// The lowest free number is fd, once the lower ones are open.
void HoldOnDevNull(int fd) {
  int held = open("/dev/null", O_RDWR | O_NOCTTY);
  if (held < 0 || held == fd) return;
  dup2(held, fd);
  close(held);
}

}  // namespace

ClosedStreams HoldClosedStandardStreams() {
  bool closed[3] = {};
  for (int fd = 0; fd < 3; ++fd) {
    closed[fd] = IsClosed(fd);
    if (closed[fd]) HoldOnDevNull(fd);
  }
  return {closed[0], closed[1], closed[2]};
}
