#pragma once

#include <string>
#include <string_view>

#include "eraser/file_operations.h"

namespace voidsnip {

// "voidsnip: runtime error N: WHAT: <system message>", ended by LF.
std::string RuntimeErrorLine(int error_number, std::string_view what);

// The exit status that reports error_number: the number itself, or EIO where the number is 0
// or would read as 0 once cut to a status byte.
int RuntimeErrorStatus(int error_number);

// Writes the report line to the standard error and returns the exit status that ends the run.
int ReportRuntimeError(FileOperations& files, int error_number, std::string_view what);

// Ends the run as a failed allocation: the report of ENOMEM and that number as the status. It
// allocates nothing, so it can serve as the new-handler.
[[noreturn]] void ReportOutOfMemory();

}  // namespace voidsnip
