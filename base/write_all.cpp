/*
 * Writes in a loop, dropping from the front what each write took.
 */
#include "base/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "base/interrupted.h"

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t wrote = RetryInterrupted([&] { return write(fd, text.data(), text.size()); });
    if (wrote < 0) return errno;
    // A write that takes nothing and reports no error could repeat forever, so it ends as EIO.
    if (wrote == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}
