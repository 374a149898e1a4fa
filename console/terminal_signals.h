#pragma once

#include <signal.h>
#include <termios.h>
#include <array>
#include <string>
#include <string_view>

// The terminal's way back, shared by the console's end, the typed list, the runtime error
// report and the signal handlers. What the handlers read is set here by the main flow.

// The bytes that leave the screen to the shell, by the terminal's rows at that moment:
// [r] for r rows (1 to 24), [25] for 25 rows or more, [0] where the size can't be read.
// Each is cut to 63 bytes.
using TerminalEndBytes = std::array<std::string, 26>;

// The terminal and its modes as the program found them. The first call holds until
// ForgetTerminal; later ones change nothing.
void KeepTerminal(int fd, const termios& starting);
void ForgetTerminal();

// Puts the terminal in the modes the program works in (0, or the errno of the failure);
// they come back after a stop and continue, and the starting modes at every way out.
int UseTerminalModes(const termios& working);
// Puts the starting modes back; a stop and continue then leaves them so.
int UseStartingModes();

// The screen is the program's: its end bytes go out at every way out and at a stop, and a
// continue in the foreground notes a redraw. Called again after a resize. in_place are the
// end bytes that leave the cursor where it stands, sent once the screen is closed and where
// the shell has the terminal already.
void ClaimScreen(const TerminalEndBytes& end_bytes, const TerminalEndBytes& in_place);
// The screen is closed (true) or open again: once closed, the program's last output has put
// the cursor where the shell goes on, and no way out moves it.
void SetScreenClosed(bool closed);
// Bytes that paint the whole screen afresh, sent by a continue while the program is not
// reading keys (empty: none). Longer than 32 KiB: none.
void SetRedrawBytes(std::string_view bytes);

// Sends the end bytes of a claimed screen and puts the starting modes back where they were
// changed, also from the background (the job stops are held off meanwhile); async-signal-
// safe, never stops the process, ignores failures, and does nothing a second time.
void RestoreTerminal();

// Every signal whose default ends the process restores the terminal and ends the run with
// 128 plus the signal (a fault signal restores and then takes its old course, so that a core
// dump or a sanitizer's report still comes); SIGPIPE and SIGXFSZ are ignored; SIGWINCH
// notes a resize; SIGTSTP restores and stops, whether the shell has taken the terminal
// first or not; SIGCONT takes the terminal back in the foreground. A signal ignored at start
// stays ignored. Remove puts the old handlers back (SIGPIPE and SIGXFSZ stay ignored: a failed
// write is reported as such).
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
