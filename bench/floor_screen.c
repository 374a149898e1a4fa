/* The first screen's floor: what a picker's first screen can't do without. Reads the
   current directory, keeps the regular names that don't begin with a dot, lower-cases and
   sorts them, lays them out in columns of 77 cells as a picker with marks would, and
   writes the rows of the first screen in one write. Built with FLOOR_TERMINAL, it first sets
   up the terminal as every picker must. */
#ifndef _DEFAULT_SOURCE
#define _DEFAULT_SOURCE
#endif
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifdef FLOOR_TERMINAL
#include "bench/floor_terminal.h"
#endif

enum { kWidth = 77, kRows = 21, kScreenBytes = 16384 };

static char** g_names;
static size_t g_count, g_capacity;

static void Keep(const char* name) {
  size_t length = strlen(name), k;
  char* copy = malloc(length + 1);
  if (copy == NULL) exit(1);
  for (k = 0; k <= length; ++k)
    copy[k] = name[k] >= 'A' && name[k] <= 'Z' ? (char)(name[k] + 32) : name[k];
  if (g_count == g_capacity) {
    g_capacity = g_capacity ? 2 * g_capacity : 256;
    g_names = realloc(g_names, g_capacity * sizeof *g_names);
    if (g_names == NULL) exit(1);
  }
  g_names[g_count++] = copy;
}

static int Compare(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

int main(void) {
  static char screen[kScreenBytes];
  DIR* directory;
  struct dirent* entry;
  size_t longest = 0, columns, rows, step, k, used;
#ifdef FLOOR_TERMINAL
  SetUpTheTerminal();
#endif
  directory = opendir(".");
  if (directory == NULL) return 1;
  while ((entry = readdir(directory)) != NULL)
    if (entry->d_type == DT_REG && entry->d_name[0] != '.') Keep(entry->d_name);
  closedir(directory);
  qsort(g_names, g_count, sizeof *g_names, Compare);
  for (k = 0; k < g_count; ++k)
    if (strlen(g_names[k]) > longest) longest = strlen(g_names[k]);
  columns = g_count < 17 ? 1 : kWidth / (longest + 4);
  rows = (g_count + columns - 1) / columns;
  step = kWidth / columns;
  used = (size_t)snprintf(screen, sizeof screen, "\033[H\033[2J");
  for (k = 0; k < rows && k < kRows; ++k) {
    size_t c;
    for (c = 0; c < columns && k + c * rows < g_count; ++c)
      used += (size_t)snprintf(screen + used, sizeof screen - used, "\033[%zu;%zuH  %s", k + 2,
                               2 + c * step, g_names[k + c * rows]);
  }
  return write(1, screen, used) == (ssize_t)used ? 0 : 1;
}
