#pragma once

#include <sys/stat.h>

#include <string>

#include "base/failure.h"
#include "eraser/file_operations.h"

namespace voidsnip {

// Erases name if it still is the file open as fd, measured as measured, and that file still
// holds 0 bytes; otherwise leaves it, silently. The name is moved aside into a private
// directory made beside it and checked again there, so that neither a file renamed over the
// name at any moment nor one another user puts in the private name's place is the one
// removed; a file that fails that check goes back under its name, replacing nothing. Where
// the name can't go back (taken meanwhile), the file stays in the private directory and the
// failure says where. Where the file system has no way back that replaces nothing, nothing is
// erased and that is the failure. Returns what failed, or nothing.
SystemFailure EraseIfStillEmpty(const std::string& name, int fd, const struct stat& measured,
                                FileOperations& files);

}  // namespace voidsnip
