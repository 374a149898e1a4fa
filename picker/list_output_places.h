#pragma once

#include "base/standard_streams.h"
#include "console/console.h"
#include "console/terminal_files.h"
#include "picker/list_file_operations.h"
#include "picker/list_form.h"

// Where the list written can go, and how its names end: the terminal (below the screen, on
// the console), the standard output (the descriptor -1 when closed at start) or a path
// through the list-file operations; a path that names a standard stream closed at start
// fails as that stream does.
struct ListOutputPlaces {
  Console* ConsoleText = nullptr;
  ListFileOperations* ListFiles = &PosixListFileOperations();
  TerminalFiles* Terminal = &NoTerminalFiles();
  int StandardOutputFd = 1;
  bool StandardOutputIsTerminal = false;
  ClosedStreams ClosedAtStart{};
  ListForm NameEnds = ListForm::ByPlace;
};
