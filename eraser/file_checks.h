#pragma once

#include <sys/stat.h>

#include <string_view>

#include "base/same_file.h"

namespace voidsnip {

// What failed when a size query of the open file fails.
inline constexpr std::string_view kReadingTheSize = "reading the size of the file";

// No w bit at all makes a file read-only for everyone, root included.
inline bool IsErasable(const struct stat& status) {
  constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  return S_ISREG(status.st_mode) && status.st_size == 0 && (status.st_mode & kAnyWrite) != 0;
}

}  // namespace voidsnip
