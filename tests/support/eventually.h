#pragma once

#include <chrono>
#include <functional>

#include "tests/support/pty_session.h"

// Pumps the session in slices of 2 ms until ready holds, for a condition that no output
// announces (a process's state in /proc, the terminal's modes): a wait for output there
// would sit out its whole timeout. False once timeout_ms have passed without it.
inline bool Eventually(PtySession& session, const std::function<bool()>& ready,
                       int timeout_ms = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    session.WaitFor([] { return false; }, 2);
  }
  return true;
}
