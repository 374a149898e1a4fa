#include "console/terminal_files.h"

#include <cerrno>

namespace {

struct NoTerminal final : TerminalFiles {
  bool IsTerminal(int) override { return false; }
  int OpenTerminal(int, int&) override { return ENXIO; }
  std::unique_ptr<TerminalHold> HoldTypedListModes(int) override { return nullptr; }
};

}  // namespace

TerminalFiles& NoTerminalFiles() {
  // Holds no state, so all callers share one instance.
  static NoTerminal none;
  return none;
}
