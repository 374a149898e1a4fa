#pragma once

#include "base/line_end.h"
#include "console/console.h"
#include "picker/list_file_operations.h"

// Where a message or a plain text can go: the standard output and error, whether each is
// the terminal (a message then goes through the console), and how a line ends there. The
// list-file operations look at what a stream is. A standard stream closed at start is the
// descriptor -1.
struct MessageStreams {
  Console* ConsoleText = nullptr;
  ListFileOperations* ListFiles = &PosixListFileOperations();
  int StandardOutputFd = 1;
  bool StandardOutputIsTerminal = false;
  int StandardErrorFd = 2;
  bool StandardErrorIsTerminal = false;
  LineEndSetting TextLineEnds = LineEndSetting::ByPlace;
};
