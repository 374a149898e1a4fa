#pragma once

#include "console/terminal_files.h"
#include "picker/list_file_operations.h"

// Where a list read with -i comes from: the terminal ("con"), the standard input (the
// descriptor -1 when closed at start) or a path, each opened and read through the list-file
// operations.
struct ListInputPlaces {
  TerminalFiles* Terminal = &NoTerminalFiles();
  int StandardInputFd = 0;
  ListFileOperations* ListFiles = &PosixListFileOperations();
};
