#include "console/typed_list_modes.h"

#include <unistd.h>

#include "base/system_features.h"
#include "console/terminal_restore.h"

termios TypedLineModes(termios caller) {
  caller.c_lflag |= ICANON | ECHO | ISIG;
  caller.c_iflag |= ICRNL;
  caller.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  caller.c_oflag |= OPOST | ONLCR;
  return caller;
}

TypedListModes::TypedListModes(int fd) : fd_(fd) {
  termios found{};
  if (isatty(fd) != 1 || tcgetattr(fd, &found) != 0) return;
  KeepTerminal(fd, found);
  termios typing = TypedLineModes(found);
  // Ctrl-Z goes into the line as byte 26, the list's end; line editing stays.
  typing.c_cc[VSUSP] = _POSIX_VDISABLE;
#if SKIMBLER_HAVE_VDSUSP
  typing.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  // A terminal that can't take them just keeps its modes: the list still ends at Ctrl-D.
  changed_ = UseTerminalModes(typing) == 0;
}

TypedListModes::~TypedListModes() {
  if (!changed_) return;
  // What was typed after the list's end is no key for the screen that follows: a stray
  // Enter there would write the list.
  tcflush(fd_, TCIFLUSH);
  UseStartingModes();
}
