#pragma once

#include <sys/types.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/support/pty_session.h"

// Whether the process waits inside that system call now (/proc/PID/syscall names the call
// a sleeping process is in). Lets a test act while an open or a read is waiting.
inline bool BlockedIn(pid_t pid, long call) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  if (!(in >> first)) return false;
  return first == std::to_string(call);
}

// Whether the process is stopped (state T in /proc/PID/stat).
inline bool Stopped(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}

// Waits for a state of the process that shows in /proc, not on the screen: the session is
// pumped in slices of 10 ms, so that the state is looked at again between them.
inline bool WaitForProcess(PtySession& session, const std::function<bool()>& ready,
                           int timeout_ms = 5000) {
  for (int waited = 0; waited < timeout_ms; waited += 10) {
    if (ready()) return true;
    session.WaitFor([] { return false; }, 10);
  }
  return ready();
}
