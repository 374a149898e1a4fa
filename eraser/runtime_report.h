#pragma once

#include "base/failure.h"
#include "eraser/file_operations.h"

namespace voidsnip {

// Writes the runtime error report of failure to the standard error, through files, and returns
// the exit status that ends the run. For the top of the run only.
int ReportRuntimeError(FileOperations& files, const SystemFailure& failure);

}  // namespace voidsnip
