#include "eraser/runtime_report.h"

#include <unistd.h>

#include <string>

#include "base/runtime_error.h"

namespace voidsnip {

int ReportRuntimeError(FileOperations& files, int error_number, std::string_view what) {
  SystemFailure failure{error_number, std::string(what)};
  // Nothing is left to report a failing report to; the status still tells.
  files.Write(STDERR_FILENO, RuntimeErrorLine("voidsnip", failure));
  return RuntimeErrorStatus(error_number);
}

}  // namespace voidsnip
