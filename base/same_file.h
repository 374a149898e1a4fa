#pragma once

#include <sys/stat.h>

// Two status records of one file: the same device and inode.
inline bool IsSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
