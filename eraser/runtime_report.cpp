#include "eraser/runtime_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace voidsnip {

std::string RuntimeErrorLine(int error_number, std::string_view what) {
  std::string line = "voidsnip: runtime error " + std::to_string(error_number) + ": ";
  line.append(what);
  line += ": ";
  line += std::strerror(error_number);
  line += '\n';
  return line;
}

int RuntimeErrorStatus(int error_number) {
  return (error_number & 0xFF) == 0 ? EIO : error_number;
}

int ReportRuntimeError(FileOperations& files, int error_number, std::string_view what) {
  int status = RuntimeErrorStatus(error_number);
  // Nothing is left to report a failing report to; the status still tells.
  files.Write(STDERR_FILENO, RuntimeErrorLine(status, what));
  return status;
}

void ReportOutOfMemory() {
  char line[256];
  int length =
      std::snprintf(line, sizeof line, "voidsnip: runtime error %d: allocating memory: %s\n",
                    ENOMEM, std::strerror(ENOMEM));
  if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
    // Nothing is left to report a failing report to; the status still tells.
    [[maybe_unused]] ssize_t wrote = write(STDERR_FILENO, line, static_cast<std::size_t>(length));
  }
  _exit(ENOMEM);
}

}  // namespace voidsnip
