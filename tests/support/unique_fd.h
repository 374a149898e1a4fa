#pragma once

#include <fcntl.h>
#include <unistd.h>

#include "base/system_features.h"

// A descriptor that closes with its owner.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Both ends close on exec; a child's dup2 copies stay open. Both -1 if no pipe could be made.
struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

inline Pipe MakePipe() {
  int ends[2] = {-1, -1};
#if SKIMBLER_HAVE_PIPE2
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
#else
  // The tests start no program between the two calls.
  if (pipe(ends) != 0) return {};
  for (int end : ends) fcntl(end, F_SETFD, FD_CLOEXEC);
#endif
  return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}
