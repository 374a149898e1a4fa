#pragma once

#include <signal.h>

// The signal handlers around the terminal's way back (console/terminal_restore.h).

// Every signal whose default ends the process restores the terminal and ends the run with
// 128 plus the signal (a fault signal restores and then takes its old course, so that a core
// dump or a sanitizer's report still comes); SIGPIPE and SIGXFSZ are ignored; SIGWINCH
// notes a resize; SIGTSTP, SIGTTIN and SIGTTOU restore and stop, whether the shell has taken
// the terminal first or not; SIGCONT takes the terminal back in the foreground. A signal
// ignored at start stays ignored. Remove puts the old handlers back (SIGPIPE and SIGXFSZ
// stay ignored: a failed write is reported as such).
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

// True once after a resize.
bool TakeResizeNotice();

// Whether code is one of signal_number's own fault codes (SEGV_MAPERR, BUS_ADRALN,
// FPE_INTDIV, ILL_ILLOPC, ...): a fault the processor raised, which comes again as the
// instruction runs again. Any other code (SI_USER, SI_QUEUE, ...) is a signal that was sent.
bool IsFaultCode(int signal_number, int code);

// What every ending signal's handler does, async-signal-safe: the terminal given back and
// the signal raised again with its default action, which ends the run as that signal does
// (128 plus the signal to a shell). Where that default discards the signal on this system,
// the terminal is taken back, the screen redrawn and the run goes on, as after a continue.
void HandleEndingSignal(int signal_number);

// Restores the terminal and ends the process with 128 + signal_number, as that signal does.
[[noreturn]] void EndRunBySignal(int signal_number);
