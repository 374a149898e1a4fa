#include "picker/input_stream.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "console/runtime_error.h"

namespace {

// A FIFO's open waits for a writer; a resize or a continue meanwhile is no failure.
int OpenForReading(const char* path) {
  int fd;
  do fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int InputStream::Open(const std::string& name) {
  Close();
  int fd = STDIN_FILENO;
  bool owned = false;
  if (strcasecmp(name.c_str(), "con") == 0) {
    fd = OpenForReading("/dev/tty");
    owned = fd >= 0;
    if (!owned) fd = STDIN_FILENO;
  } else if (!name.empty()) {
    fd = OpenForReading(name.c_str());
    if (fd < 0) return errno;
    owned = true;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
      close(fd);
      return EISDIR;
    }
  }
  fd_ = fd;
  owned_ = owned;
  at_end_ = false;
  if (isatty(fd) == 1) typed_.emplace(fd);
  buffer_ = std::make_unique<char[]>(kBufferSize);
  position_ = length_ = 0;
  return 0;
}

std::string_view InputStream::Available() {
  if (position_ < length_) return {buffer_.get() + position_, length_ - position_};
  if (fd_ < 0 || at_end_) return {};
  ssize_t got;
  do {
    got = read(fd_, buffer_.get(), kBufferSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) RuntimeError(errno, "reading the list file");
  position_ = 0;
  length_ = static_cast<std::size_t>(got);
  at_end_ = got == 0;
  return {buffer_.get(), length_};
}

void InputStream::Close() {
  typed_.reset();
  if (owned_ && fd_ >= 0 && close(fd_) != 0 && errno != EINTR)
    RuntimeError(errno, "closing the list file");
  fd_ = -1;
  owned_ = false;
  buffer_.reset();
  position_ = length_ = 0;
}
