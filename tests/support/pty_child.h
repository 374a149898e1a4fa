#pragma once

// What a program started in a pseudo-terminal gets, shared by the end-to-end tests and the
// benchmarks: sane terminal modes, a known environment and default signals.

#include <termios.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "base/system_features.h"

extern char** environ;

namespace pty_child {

// What a freshly opened terminal has: cooked input, echo, signals, CR LF output.
inline termios SaneTermios() {
  termios t{};
  t.c_iflag = BRKINT | ICRNL | IXON | IMAXBEL;
#if SKIMBLER_HAVE_IUTF8
  t.c_iflag |= IUTF8;
#endif
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD | HUPCL;
  t.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK;
  // Beyond POSIX, where the system has them.
#ifdef ECHOCTL
  t.c_lflag |= ECHOCTL;
#endif
#ifdef ECHOKE
  t.c_lflag |= ECHOKE;
#endif
  t.c_cc[VINTR] = 003;
  t.c_cc[VQUIT] = 034;
  t.c_cc[VERASE] = 0177;
  t.c_cc[VKILL] = 025;
  t.c_cc[VEOF] = 004;
  t.c_cc[VSTART] = 021;
  t.c_cc[VSTOP] = 023;
  t.c_cc[VSUSP] = 032;
  t.c_cc[VREPRINT] = 022;
  t.c_cc[VDISCARD] = 017;
  t.c_cc[VWERASE] = 027;
  t.c_cc[VLNEXT] = 026;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

inline std::string_view VariableName(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

inline bool Inherits(std::string_view entry) {
  std::string_view name = VariableName(entry);
  return name != "TERM" && name != "LANG" && name != "LINES" && name != "COLUMNS" &&
         !name.starts_with("LC_");
}

// The parent's environment with the session's defaults and the options' entries on top.
inline std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (Inherits(*entry)) env.emplace_back(*entry);
  }
  env.emplace_back("TERM=xterm-256color");
  env.emplace_back("LANG=C.UTF-8");
  for (const std::string& entry : extra) {
    std::erase_if(env,
                  [&](const std::string& old) { return VariableName(old) == VariableName(entry); });
    env.push_back(entry);
  }
  return env;
}

inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The test process may ignore or block signals; the program must start as a shell starts it.
inline void ResetSignals() {
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGWINCH, SIGTSTP, SIGTTIN,
                  SIGTTOU, SIGALRM}) {
    signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace pty_child
