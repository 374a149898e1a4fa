#pragma once

#include <sys/stat.h>

#include <string>

#include "base/failure.h"
#include "eraser/file_operations.h"

namespace voidsnip {

// Erases name if it still is the file open as fd, measured as measured, and that file still
// holds 0 bytes; otherwise leaves it, silently. The name is moved aside to a private name
// first and checked again there, so that a file renamed over the name at any moment is never
// the one removed; a file that fails that check goes back under its name. Where the name can't
// go back (taken meanwhile), the file stays under the private name and the failure says where.
// Where names can't be moved without replacing, the name itself is removed after the check.
// Returns what failed, or nothing.
SystemFailure EraseIfStillEmpty(const std::string& name, int fd, const struct stat& measured,
                                FileOperations& files);

}  // namespace voidsnip
