#pragma once

#include <sys/stat.h>

#include <string_view>

namespace voidsnip {

// What failed when a size query of the open file fails.
inline constexpr std::string_view kReadingTheSize = "reading the size of the file";

// No w bit at all makes a file read-only for everyone, root included.
inline bool IsErasable(const struct stat& status) {
  constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  return S_ISREG(status.st_mode) && status.st_size == 0 && (status.st_mode & kAnyWrite) != 0;
}

inline bool IsSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace voidsnip
