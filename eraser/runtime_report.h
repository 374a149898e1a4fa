#pragma once

#include <string_view>

#include "eraser/file_operations.h"

namespace voidsnip {

// Writes the runtime error report of error_number to the standard error, through files, and
// returns the exit status that ends the run.
int ReportRuntimeError(FileOperations& files, int error_number, std::string_view what);

}  // namespace voidsnip
