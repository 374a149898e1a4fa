#pragma once

// What a test may need that not every system has. A test that needs one and finds it missing
// skips with the reason (GTEST_SKIP in the test or its SetUp).

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

// /dev/full: a device on which every write fails with ENOSPC.
inline bool FullDeviceThere() {
  static const bool there = [] {
    int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool full = write(fd, "x", 1) < 0 && errno == ENOSPC;
    close(fd);
    return full;
  }();
  return there;
}

#define SKIP_UNLESS_FULL_DEVICE() \
  if (!FullDeviceThere()) GTEST_SKIP() << "no /dev/full here to fail every write"

// A command found on PATH.
inline bool CommandThere(const std::string& name) {
  std::string probe = "command -v '" + name + "' >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

#define SKIP_UNLESS_COMMAND(name) \
  if (!CommandThere(name)) GTEST_SKIP() << "no " << (name) << " here"
