/*
 * Tells the session's own terminal from other descriptors by comparing session ids, opens it
 * through /dev/tty, and wraps its typed-list modes in an owned object.
 */
#include "console/terminal_files.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "base/interrupted.h"
#include "console/typed_list_modes.h"

namespace {

struct Hold final : TerminalHold {
  explicit Hold(int fd) : Modes(fd) {}
  TypedListModes Modes;
};

struct ControllingTerminal final : TerminalFiles {
  // Another terminal (a /dev/pts/N named as the output) is a device like any other.
  bool IsTerminal(int fd) override { return isatty(fd) == 1 && tcgetsid(fd) == getsid(0); }
  int OpenTerminal(int flags, int& fd) override {
    // O_CLOEXEC keeps the descriptor from programs this process executes.
    fd = RetryInterrupted([&] { return open("/dev/tty", flags | O_CLOEXEC | O_NOCTTY); });
    // On failure fd stays negative and the result is errno.
    return fd < 0 ? errno : 0;
  }
  std::unique_ptr<TerminalHold> HoldTypedListModes(int fd) override {
    // Null for a file, a pipe or another session's terminal.
    if (!IsTerminal(fd)) return nullptr;
    return std::make_unique<Hold>(fd);
  }
};

}  // namespace

std::unique_ptr<TerminalFiles> MakeTerminalFiles() {
  return std::make_unique<ControllingTerminal>();
}
