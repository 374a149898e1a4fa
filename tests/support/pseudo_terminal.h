#pragma once

// A pseudo-terminal pair, and a child with one as its controlling terminal: openpty and
// forkpty where the system has them (<pty.h>, <util.h> or <libutil.h>), posix_openpt and
// the slave opened after setsid otherwise.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "base/system_features.h"

#if SKIMBLER_HAVE_PTY_H
#include <pty.h>
#elif SKIMBLER_HAVE_UTIL_H
#include <util.h>
#elif SKIMBLER_HAVE_LIBUTIL_H
#include <libutil.h>
#endif

namespace pseudo_terminal {

// The master and the slave's name; -1 on failure (errno says why).
inline int OpenMaster(std::string& slave_name) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return -1;
  const char* name = nullptr;
  if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
    close(master);
    return -1;
  }
  slave_name = name;
  return master;
}

inline void SetUp(int slave, const termios* modes, const winsize* size) {
  if (modes != nullptr) tcsetattr(slave, TCSANOW, modes);
  if (size != nullptr) ioctl(slave, TIOCSWINSZ, size);
}

}  // namespace pseudo_terminal

// A new pair: false (errno says why) if none could be made. Neither end is the controlling
// terminal of this process.
inline bool OpenPseudoTerminal(int& master, int& slave, const termios* modes = nullptr,
                               const winsize* size = nullptr) {
#if SKIMBLER_HAVE_PTY_H || SKIMBLER_HAVE_UTIL_H || SKIMBLER_HAVE_LIBUTIL_H
  return openpty(&master, &slave, nullptr, const_cast<termios*>(modes),
                 const_cast<winsize*>(size)) == 0;
#else
  std::string name;
  master = pseudo_terminal::OpenMaster(name);
  if (master < 0) return false;
  slave = open(name.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    close(master);
    return false;
  }
  pseudo_terminal::SetUp(slave, modes, size);
  return true;
#endif
}

// fork() with the child in a session of its own, the slave as its controlling terminal and
// standard streams; the parent gets the master. -1 (errno says why) if it failed. The modes
// and the size are set before the fork, so the parent never sees the terminal without them.
inline pid_t ForkPseudoTerminal(int& master, const termios* modes, const winsize* size) {
#if SKIMBLER_HAVE_PTY_H || SKIMBLER_HAVE_UTIL_H || SKIMBLER_HAVE_LIBUTIL_H
  return forkpty(&master, nullptr, const_cast<termios*>(modes), const_cast<winsize*>(size));
#else
  std::string name;
  master = pseudo_terminal::OpenMaster(name);
  if (master < 0) return -1;
  int slave = open(name.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    close(master);
    return -1;
  }
  pseudo_terminal::SetUp(slave, modes, size);
  pid_t pid = fork();
  if (pid != 0) {
    close(slave);
    if (pid < 0) close(master);
    return pid;
  }
  close(master);
  // The first terminal a session leader opens becomes its controlling terminal.
  setsid();
  int controlling = open(name.c_str(), O_RDWR);
  if (controlling < 0) _exit(127);
  for (int stream = 0; stream <= 2; ++stream) dup2(controlling, stream);
  if (controlling > 2) close(controlling);
  if (slave > 2) close(slave);
  return 0;
#endif
}
