#pragma once

#include <memory>

#include "base/line_end.h"
#include "console/console.h"

// The console on the process's controlling terminal (/dev/tty), whatever the standard
// input and output are. Text flows as ordinary lines until the first full-screen
// operation; then the terminal goes into raw mode and shows the 80 by 25 screen at its
// top-left until the console is destroyed, which leaves the screen as drawn and puts the
// terminal's modes back. Without a terminal, line output goes to the standard output,
// lines are read from the standard input, and a full-screen operation ends the run with
// the runtime error report; so it does on a terminal that can't move the cursor (dumb).
// Ctrl-C and every signal whose default ends a process end the run at once with 128 plus the
// signal, the terminal restored. Sets LC_CTYPE from the environment. Lines to the standard
// output in place of a terminal end as text_line_ends and that place ask.
std::unique_ptr<Console> OpenTerminalConsole(
    LineEndSetting text_line_ends = LineEndSetting::ByPlace);
