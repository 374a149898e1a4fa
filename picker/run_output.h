#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"

class ListFileTarget;

// How the run ends, for the top (the error rule: base/failure.h).
struct RunOutput {
  // The exit status of an orderly end: 0, or the error number of a file named by the user
  // that could not be opened.
  int ExitStatus = 0;
  // What failed: the top reports it once the terminal is back, and its status ends the run.
  SystemFailure Failure;
  // A list or a message for the terminal after the screen: shown below it once the console
  // is closed, so the terminal scrolls every line as output of its own.
  std::vector<std::string> LinesForTerminal;
  // A list for a reader that prints at once, opened and filled: sent once the screen is
  // closed, so that the reader starts below it.
  std::shared_ptr<ListFileTarget> ListAfterScreen;
};
