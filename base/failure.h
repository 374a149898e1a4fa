#pragma once

#include <string>

// How a failure travels, one rule for every layer of both programs:
//
// - A seam over the system (ListFileOperations, voidsnip::FileOperations, WriteAll,
//   InputStream::Open) makes its call and returns 0 or the error number. It reports nothing.
// - A part that makes several calls (the list file target, a console's device, an input
//   stream) keeps the first failure and does nothing more after it; its caller asks what
//   failed (Failure(), Close(), or the step that failed, which the caller names).
// - A step of a program's main sequence returns a SystemFailure: what failed and its error
//   number. A file the user named that can't be opened is the one failure a step shows
//   itself: its message goes out where it is found, and its error number is left as the exit
//   status of an orderly end (the picker's RunOutput). The command line, which can end the
//   run in order (the usage text, that message), says so by its outcome (ParseOutcome).
// - Only the top of each program (main) reports a SystemFailure: the terminal restored
//   first, then the runtime error report (WriteRuntimeError), whose status ends the run.
// - A failed allocation and an ending signal can't wait for the top: they end the run where
//   they happen (EndRunOutOfMemory, EndRunBySignal), after the end hooks.

// What failed below a program's top: the system's error number (0: nothing failed) and what
// was being done.
struct SystemFailure {
  int Error = 0;
  std::string What;

  explicit operator bool() const { return Error != 0; }
};
