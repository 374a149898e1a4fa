#pragma once

#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

// The modes a shell leaves the terminal in, which every run must give back.
inline termios StartingModes() {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", "exit 0"};
  PtySession shell(options);
  shell.WaitExit();
  return shell.Termios();
}

// The picker started in dir on an 80 by 25 pseudo-terminal with these arguments.
inline PtyOptions Picker(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), SKIMBLER_PATH);
  PtyOptions options;
  options.argv = args;
  options.cwd = dir.path;
  return options;
}
