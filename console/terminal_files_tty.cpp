#include "console/terminal_files.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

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
    // A resize or a continue while the open waits is no failure.
    do fd = open("/dev/tty", flags | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
  }
  std::unique_ptr<TerminalHold> HoldTypedListModes(int fd) override {
    if (!IsTerminal(fd)) return nullptr;
    return std::make_unique<Hold>(fd);
  }
};

}  // namespace

std::unique_ptr<TerminalFiles> MakeTerminalFiles() {
  return std::make_unique<ControllingTerminal>();
}
