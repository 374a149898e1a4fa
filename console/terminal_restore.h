#pragma once

#include <termios.h>
#include <array>
#include <string>
#include <string_view>

// The terminal's way back, shared by the console's end, the typed list, the runtime error
// report and the signal handlers. The main flow sets here what a way out needs; the handlers
// (console/terminal_signals.h) act on it.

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
// Bytes that paint the whole screen afresh on a terminal of rows by columns, sent by a
// continue while the program is not reading keys and the terminal still has that size
// (empty: none). Longer than 32 KiB: none.
void SetRedrawBytes(std::string_view bytes, int rows = 0, int columns = 0);

// Sends the end bytes of a claimed screen and puts the starting modes back where they were
// changed, also from the background (the job stops are held off meanwhile); async-signal-
// safe, never stops the process, ignores failures, and does nothing a second time.
void RestoreTerminal();

// Whether the process's group is the kept terminal's foreground (true where none is kept).
bool InTheForeground();
// Once in the foreground again after a continue into the background (a shell's fg of a job
// running in the background sends no continue): the working modes back and a redraw noted,
// as a continue in the foreground gives them. Nothing otherwise.
void TakeTerminalBack();
// True once after the terminal came back to the program from other hands.
bool TakeRedrawNotice();

// For the signal handlers: async-signal-safe, called with every handled signal and the job
// stops blocked. GiveTerminalBack is what a stop and every way out do first; TerminalContinued
// what a continue does: in the foreground the working modes and the screen come back, in the
// background the terminal stays the shell's until TakeTerminalBack or a later continue.
void GiveTerminalBack();
void TerminalContinued();
