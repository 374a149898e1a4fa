#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// waitpid with the child's own resource use (wait4: not POSIX, but on every system the tests
// run on); tests/support/child_usage.cpp.
pid_t WaitWithUsage(pid_t pid, int* status, int options, rusage* usage);

// A peak resident size (ru_maxrss) in KiB. POSIX leaves ru_maxrss's unit open: most systems
// count KiB, some bytes. Which one is measured once, on a child that touches 16 MiB: only a
// count in bytes shows a peak of 16 Mi or more.
inline long RusageUnitBytes() {
  static const long unit = [] {
    constexpr long kTouched = 16L * 1024 * 1024;
    pid_t child = fork();
    if (child == 0) {
      static char block[kTouched];
      std::memset(block, 1, sizeof block);
      _exit(block[kTouched - 1] == 1 ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0) return 1024L;
    while (WaitWithUsage(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return usage.ru_maxrss >= kTouched ? 1L : 1024L;
  }();
  return unit;
}

inline long PeakKiBOf(const rusage& usage) {
  return usage.ru_maxrss / (1024 / RusageUnitBytes());
}
