#pragma once

#include <string>
#include <vector>

#include "pty_session.h"
#include "tests/support/temp_dir.h"

// The picker started in dir on an 80 by 25 pseudo-terminal with these arguments.
inline PtyOptions Picker(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), SKIMBLER_PATH);
  PtyOptions options;
  options.argv = args;
  options.cwd = dir.path;
  return options;
}
