#pragma once

#include <signal.h>
#include <termios.h>
#include <string_view>

// The terminal's way back, shared by the console's end, the runtime error report and the
// signal handlers. Once armed, RestoreTerminal writes the end bytes to the terminal and
// puts its saved modes back; it is async-signal-safe, ignores failures, and does nothing
// a second time.
void ArmTerminalRestore(int fd, const termios& saved, const termios& raw,
                        std::string_view end_bytes);
// New end bytes for an armed restore (after a resize); longer ones are cut to 255 bytes.
void SetTerminalEndBytes(std::string_view end_bytes);
void RestoreTerminal();

// SIGINT, SIGTERM and SIGHUP restore and end the run with 128 plus the signal; SIGWINCH
// notes a resize; SIGTSTP restores, stops, and on going on puts raw mode back and notes a
// redraw (so does SIGCONT after an uncatchable stop). Remove puts the old handlers back.
void InstallTerminalSignals();
void RemoveTerminalSignals();

// Holds SIGWINCH and SIGCONT back while the keyboard wait is set up; Previous() is the mask
// that the wait lets them in with.
class WakeSignalsHeld {
 public:
  WakeSignalsHeld();
  ~WakeSignalsHeld();
  WakeSignalsHeld(const WakeSignalsHeld&) = delete;
  WakeSignalsHeld& operator=(const WakeSignalsHeld&) = delete;
  const sigset_t& Previous() const { return previous_; }

 private:
  sigset_t previous_;
};

// Each true once after the event.
bool TakeResizeNotice();
bool TakeRedrawNotice();

// Restores the terminal and ends the process with 128 + signal_number, as that signal does.
[[noreturn]] void EndRunBySignal(int signal_number);
