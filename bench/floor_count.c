/* The floor of reading a directory to its end: every entry of the current directory read
   with getdents64 (readdir where there is none), counted, and the count printed. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "base/system_features.h"

#if SKIMBLER_HAVE_GETDENTS64
static long CountEntries(void) {
  /* As large as the C library's readdir buffer. */
  static char buffer[32768];
  long count = 0;
  ssize_t got;
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  while ((got = getdents64(fd, buffer, sizeof buffer)) > 0) {
    ssize_t at = 0;
    while (at < got) {
      at += ((struct dirent64*)(buffer + at))->d_reclen;
      ++count;
    }
  }
  close(fd);
  return count;
}
#else
static long CountEntries(void) {
  long count = 0;
  DIR* directory = opendir(".");
  if (directory == NULL) return -1;
  while (readdir(directory) != NULL) ++count;
  closedir(directory);
  return count;
}
#endif

int main(void) {
  char line[64];
  int length = snprintf(line, sizeof line, "%ld entries\r\n", CountEntries());
  return write(1, line, (size_t)length) == length ? 0 : 1;
}
