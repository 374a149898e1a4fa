#pragma once

#include <string>
#include <string_view>

#include "base/failure.h"

// "PROGRAM: runtime error N: WHAT: <system message>", ended by LF; N is the exit status.
std::string RuntimeErrorLine(std::string_view program, const SystemFailure& failure);

// The exit status that reports error_number: the number itself, or EIO where it is 0 or
// would read as 0 once cut to a status byte.
int RuntimeErrorStatus(int error_number);

// The runtime error report, for the top of a program once the terminal is back: the line on
// standard error. Returns the exit status that ends the run.
int WriteRuntimeError(std::string_view program, const SystemFailure& failure);

// Ends the run as a failed allocation must, at once and allocating nothing: the terminal
// restored, an abandoned file removed, the report of ENOMEM, status 12. For new-handlers.
[[noreturn]] void EndRunOutOfMemory(const char* program);

// A step run before a run ends at once (out of memory, a signal). It must be safe to call
// from a signal handler and more than once.
using EndHook = void (*)();

// Restores the terminal; the terminal console installs it.
void SetRestoreHook(EndHook hook);
void RunRestoreHook();

// Called next, to remove a file left incomplete: the picker's main installs its abandoned
// file's removal. The same rules hold.
void SetDiscardHook(EndHook hook);
void RunDiscardHook();
