/* The floor of reading a list to its end: the whole file read, its line ends found up to
   the 1,201st (a name past the 1,200 a table holds), and a note printed. Built with
   FLOOR_TERMINAL, it first sets up the terminal as every picker must. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#ifdef FLOOR_TERMINAL
#include "bench/floor_terminal.h"
#endif

enum { kLinesKept = 1201, kBufferSize = 65536 };

int main(int argc, char** argv) {
  static char buffer[kBufferSize];
  long lines = 0;
  ssize_t got;
  char note[64];
  int length;
  int fd;
#ifdef FLOOR_TERMINAL
  SetUpTheTerminal();
#endif
  fd = argc > 1 ? open(argv[1], O_RDONLY) : -1;
  if (fd < 0) return 1;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
    const char* at = buffer;
    const char* end = buffer + got;
    while (lines < kLinesKept && (at = memchr(at, '\n', (size_t)(end - at))) != NULL) {
      ++at;
      ++lines;
    }
  }
  close(fd);
  length = snprintf(note, sizeof note, "%ld lines or more\r\n", lines);
  return write(1, note, (size_t)length) == length ? 0 : 1;
}
