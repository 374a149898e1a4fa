#pragma once

#include "console/terminal_caps.h"

// The ANSI caps with the counted and column forms an xterm also has: the terminal the
// renderer's tests and fuzz target measure their bytes on.
inline TerminalCaps XtermLikeCaps() {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.ScrollForwardN = "\x1b[%p1%dS";
  caps.ScrollReverseN = "\x1b[%p1%dT";
  caps.InsertLines = "\x1b[%p1%dL";
  caps.DeleteLines = "\x1b[%p1%dM";
  caps.ColumnAddress = "\x1b[%i%p1%dG";
  return caps;
}
