#include "eraser/runtime_report.h"

#include <unistd.h>

#include <string>

#include "base/runtime_error.h"

namespace voidsnip {

int ReportRuntimeError(FileOperations& files, const SystemFailure& failure) {
  // Nothing is left to report a failing report to; the status still tells.
  files.Write(STDERR_FILENO, RuntimeErrorLine("voidsnip", failure));
  return RuntimeErrorStatus(failure.Error);
}

}  // namespace voidsnip
