#pragma once

#include <unistd.h>

#include <span>
#include <string>

#include "base/line_end.h"
#include "eraser/file_operations.h"

namespace voidsnip {

// The whole run. args are the command-line arguments after the program name. "--help" or
// "--version" anywhere among them gives the usage text or the version line on the standard
// output. With none, or a first one that is exactly "?", the usage text; otherwise the file
// the first one names is erased if it is a regular file that holds 0 bytes and that someone may
// write. The steps below return what failed; this alone reports it, on the standard error.
// Returns the exit status: 0, or the error number of the failure reported. output_fd is the
// standard output, or -1 where it was closed at the start: a write there fails (EBADF).
// The usage text's lines end as line_ends (SKIMBLER_LINE_END) and the output's place ask.
int RunVoidsnip(std::span<const std::string> args, FileOperations& files,
                int output_fd = STDOUT_FILENO, LineEndSetting line_ends = LineEndSetting::ByPlace);

}  // namespace voidsnip
