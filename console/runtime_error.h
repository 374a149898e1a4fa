#pragma once

#include <string_view>

// Ends the run with the runtime error report: the terminal is restored first, then
// "skimbler: runtime error N: WHAT: <system message>" goes to standard error and the exit
// status is N (never 0; a 0 becomes EIO).
[[noreturn]] void RuntimeError(int error_number, std::string_view what);

// Called before the report is printed and before a signal ends the run; the terminal
// console installs one. It must be safe to call from a signal handler and more than once.
using RestoreHook = void (*)();
void SetRestoreHook(RestoreHook hook);
void RunRestoreHook();

// A file that is to go if the run ends before it is complete (a list being written beside
// the one it replaces): the runtime error report and an ending signal remove it.
// Paths longer than 4,095 bytes are not kept. Clear it once the file is in place.
void SetAbandonedFile(std::string_view path);
void ClearAbandonedFile();
// Removes the file set, if any; async-signal-safe.
void RemoveAbandonedFile();
