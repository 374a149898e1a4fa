#include "console/terminal_restore.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/interrupted.h"
#include "base/write_all.h"
#include "console/signals_blocked.h"

namespace {

constexpr std::size_t kEndCapacity = 64;
constexpr std::size_t kRedrawCapacity = 32 * 1024;

// Written by the main flow with every signal blocked, read by the handlers.
struct RestoreState {
  int Fd = -1;
  termios Starting{};
  termios Working{};
  std::array<std::array<char, kEndCapacity>, 26> End{};
  std::array<std::size_t, 26> EndLength{};
  std::array<std::array<char, kEndCapacity>, 26> InPlace{};
  std::array<std::size_t, 26> InPlaceLength{};
  std::array<char, kRedrawCapacity> Redraw{};
  std::size_t RedrawLength = 0;
  int RedrawRows = 0;
  int RedrawColumns = 0;
};

RestoreState g_restore;
volatile sig_atomic_t g_kept = 0;
volatile sig_atomic_t g_working = 0;  // the program wants Working while it runs
volatile sig_atomic_t g_changed = 0;  // the terminal is in Working
volatile sig_atomic_t g_claimed = 0;  // the screen is the program's
volatile sig_atomic_t g_drawn = 0;    // and shows what the program drew
volatile sig_atomic_t g_closed = 0;   // and the cursor stands where the shell goes on
volatile sig_atomic_t g_behind = 0;   // continued in the background: the terminal is the shell's
volatile sig_atomic_t g_redraw = 0;

void WriteQuietly(int fd, const char* bytes, std::size_t length) {
  WriteAll(fd, std::string_view(bytes, length));
}

void SetModesQuietly(const termios& modes) {
  RetryInterrupted([&] { return tcsetattr(g_restore.Fd, TCSANOW, &modes); });
}

bool Foreground() {
  return tcgetpgrp(g_restore.Fd) == getpgrp();
}

// The end bytes for the terminal's size now: the size report is read here, so a resize
// not yet taken in still gets the right row. Where the shell has the terminal already, it
// has written below the screen: the cursor stays where that left it.
void SendEndBytes() {
  winsize size{};
  std::size_t at = 0;
  if (ioctl(g_restore.Fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
    at = std::min<std::size_t>(size.ws_row, 25);
  if (g_closed || !Foreground())
    WriteQuietly(g_restore.Fd, g_restore.InPlace[at].data(), g_restore.InPlaceLength[at]);
  else
    WriteQuietly(g_restore.Fd, g_restore.End[at].data(), g_restore.EndLength[at]);
}

// Whether the redraw bytes fit the terminal now. A resize while another job had the terminal
// reached that job alone; drawn for another size, the bytes would scatter the screen.
bool RedrawFits() {
  winsize size{};
  if (ioctl(g_restore.Fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return true;
  return size.ws_row == g_restore.RedrawRows && size.ws_col == g_restore.RedrawColumns;
}

// The terminal is the program's again, in the foreground.
void ComeBack() {
  g_behind = 0;
  if (g_working) {
    SetModesQuietly(g_restore.Working);
    g_changed = 1;
  }
  if (g_claimed) {
    // Reading no keys, the main flow may not draw for long: the screen comes back now.
    if (!g_working && RedrawFits())
      WriteQuietly(g_restore.Fd, g_restore.Redraw.data(), g_restore.RedrawLength);
    g_drawn = 1;
    g_redraw = 1;
  }
}

void CopyCut(std::string_view from, char* to, std::size_t capacity, std::size_t& length) {
  length = std::min(from.size(), capacity);
  if (length > 0) std::memcpy(to, from.data(), length);
}

void ClearFlags() {
  g_working = 0;
  g_changed = 0;
  g_claimed = 0;
  g_drawn = 0;
  g_closed = 0;
  g_behind = 0;
}

}  // namespace

void KeepTerminal(int fd, const termios& starting) {
  SignalsBlocked blocked;
  if (g_kept) return;
  g_restore.Fd = fd;
  g_restore.Starting = starting;
  ClearFlags();
  g_kept = 1;
}

void ForgetTerminal() {
  SignalsBlocked blocked;
  ClearFlags();
  g_kept = 0;
  g_restore.RedrawLength = 0;
}

int UseTerminalModes(const termios& working) {
  {
    SignalsBlocked blocked;
    if (!g_kept) return 0;
    g_restore.Working = working;
    g_working = 1;
    g_changed = 1;
  }
  // Outside the block: from the background this stops the process, as it should.
  if (RetryInterrupted([&] { return tcsetattr(g_restore.Fd, TCSANOW, &working); }) != 0)
    return errno;
  return 0;
}

int UseStartingModes() {
  termios starting{};
  {
    SignalsBlocked blocked;
    if (!g_kept) return 0;
    g_working = 0;
    starting = g_restore.Starting;
  }
  if (RetryInterrupted([&] { return tcsetattr(g_restore.Fd, TCSANOW, &starting); }) != 0)
    return errno;
  SignalsBlocked blocked;
  g_changed = 0;
  return 0;
}

void ClaimScreen(const TerminalEndBytes& end_bytes, const TerminalEndBytes& in_place) {
  SignalsBlocked blocked;
  if (!g_kept) return;
  for (std::size_t i = 0; i < end_bytes.size(); ++i) {
    CopyCut(end_bytes[i], g_restore.End[i].data(), kEndCapacity - 1, g_restore.EndLength[i]);
    CopyCut(in_place[i], g_restore.InPlace[i].data(), kEndCapacity - 1, g_restore.InPlaceLength[i]);
  }
  g_claimed = 1;
  g_drawn = 1;
}

void SetScreenClosed(bool closed) {
  SignalsBlocked blocked;
  g_closed = closed ? 1 : 0;
}

void SetRedrawBytes(std::string_view bytes, int rows, int columns) {
  SignalsBlocked blocked;
  if (bytes.size() > kRedrawCapacity) bytes = {};
  CopyCut(bytes, g_restore.Redraw.data(), kRedrawCapacity, g_restore.RedrawLength);
  g_restore.RedrawRows = rows;
  g_restore.RedrawColumns = columns;
}

void RestoreTerminal() {
  SignalsBlocked blocked;
  GiveTerminalBack();
  g_working = 0;
  g_claimed = 0;
}

bool InTheForeground() {
  return !g_kept || Foreground();
}

void TakeTerminalBack() {
  SignalsBlocked blocked;
  if (g_kept && g_behind && Foreground()) ComeBack();
}

bool TakeRedrawNotice() {
  if (!g_redraw) return false;
  g_redraw = 0;
  return true;
}

void GiveTerminalBack() {
  if (!g_kept) return;
  if (g_claimed && g_drawn) {
    SendEndBytes();
    g_drawn = 0;
  }
  if (g_changed) {
    SetModesQuietly(g_restore.Starting);
    g_changed = 0;
  }
}

void TerminalContinued() {
  if (!g_kept) return;
  if (Foreground()) {
    ComeBack();
    return;
  }
  // The shell has the terminal, in its own modes; a later continue, or the foreground
  // found by the main flow, brings it back.
  g_changed = 0;
  g_drawn = 0;
  g_behind = 1;
}
