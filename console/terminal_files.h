#pragma once

#include <memory>

// Something held on the terminal until it goes (modes put back, input dropped).
struct TerminalHold {
  virtual ~TerminalHold() = default;
};

// What the picker asks of the terminal beside the screen: whether a descriptor is one, the
// terminal opened as a file ("con"), and the modes a list is typed in. MakeTerminalFiles
// gives the real one; NoTerminalFiles stands for a process without a terminal.
struct TerminalFiles {
  virtual ~TerminalFiles() = default;
  // fd is the controlling terminal (another terminal is a device like any other).
  virtual bool IsTerminal(int fd) = 0;
  // Opens the controlling terminal with flags (O_RDONLY, O_WRONLY) into fd. Returns 0, or the
  // error number (ENXIO and the like without one).
  virtual int OpenTerminal(int flags, int& fd) = 0;
  // While the hold lives, Ctrl-Z typed at fd is a byte of the list, not a stop; null where
  // fd is no terminal.
  virtual std::unique_ptr<TerminalHold> HoldTypedListModes(int fd) = 0;
};

// The process's controlling terminal (/dev/tty). Defined in terminal_files_tty.cpp, in the
// terminal library (console_terminal), so the picker library itself never opens /dev/tty.
std::unique_ptr<TerminalFiles> MakeTerminalFiles();

// No terminal at all: nothing is one, and opening it fails with ENXIO (terminal_files.cpp).
TerminalFiles& NoTerminalFiles();
