#include "console/terminal_signals.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/runtime_error.h"

namespace {

// Written by the main flow with the handled signals blocked, read by the handlers.
struct RestoreState {
  int Fd = -1;
  termios Saved{};
  termios Raw{};
  std::array<char, 256> EndBytes{};
  std::size_t EndLength = 0;
};

RestoreState g_restore;
volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_redraw = 0;

constexpr std::array<int, 6> kHandled = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
std::array<struct sigaction, kHandled.size()> g_previous{};
bool g_installed = false;

sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kHandled) sigaddset(&set, s);
  return set;
}

// Keeps the handlers out while the main flow changes what they read.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set = HandledSet();
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

void WriteQuietly(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t wrote = write(fd, bytes, length);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    bytes += wrote;
    length -= static_cast<std::size_t>(wrote);
  }
}

void PutBackModes() {
  WriteQuietly(g_restore.Fd, g_restore.EndBytes.data(), g_restore.EndLength);
  tcsetattr(g_restore.Fd, TCSADRAIN, &g_restore.Saved);
}

void Install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : kHandled) sigaddset(&action.sa_mask, s);
  // No SA_RESTART: a resize or a continue has to wake the keyboard wait.
  action.sa_flags = 0;
  sigaction(signal_number, &action, previous);
}

void OnEndingSignal(int signal_number) {
  EndRunBySignal(signal_number);
}

void OnResize(int) {
  g_resized = 1;
}

void ResumeRawMode() {
  if (!g_armed) return;
  tcsetattr(g_restore.Fd, TCSADRAIN, &g_restore.Raw);
  g_redraw = 1;
}

void OnStop(int) {
  int saved_errno = errno;
  if (g_armed) PutBackModes();
  // Stop the way the default action would, then carry on from here when continued.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  Install(SIGTSTP, OnStop, nullptr);
  ResumeRawMode();
  errno = saved_errno;
}

void OnContinue(int) {
  int saved_errno = errno;
  ResumeRawMode();
  errno = saved_errno;
}

}  // namespace

void ArmTerminalRestore(int fd, const termios& saved, const termios& raw,
                        std::string_view end_bytes) {
  SignalsBlocked blocked;
  g_restore.Fd = fd;
  g_restore.Saved = saved;
  g_restore.Raw = raw;
  g_armed = 1;
  SetTerminalEndBytes(end_bytes);
}

void SetTerminalEndBytes(std::string_view end_bytes) {
  SignalsBlocked blocked;
  g_restore.EndLength = std::min(end_bytes.size(), g_restore.EndBytes.size());
  std::memcpy(g_restore.EndBytes.data(), end_bytes.data(), g_restore.EndLength);
}

void RestoreTerminal() {
  SignalsBlocked blocked;
  if (!g_armed) return;
  g_armed = 0;
  PutBackModes();
}

void InstallTerminalSignals() {
  if (g_installed) return;
  for (std::size_t i = 0; i < kHandled.size(); ++i) {
    int s = kHandled[i];
    sigaction(s, nullptr, &g_previous[i]);
    bool ending = s == SIGINT || s == SIGTERM || s == SIGHUP;
    // A signal the parent had ignored (nohup, a background job) stays ignored.
    if (ending && g_previous[i].sa_handler == SIG_IGN) continue;
    void (*handler)(int) = s == SIGWINCH  ? OnResize
                           : s == SIGTSTP ? OnStop
                           : s == SIGCONT ? OnContinue
                                          : OnEndingSignal;
    Install(s, handler, nullptr);
  }
  g_installed = true;
}

void RemoveTerminalSignals() {
  if (!g_installed) return;
  for (std::size_t i = 0; i < kHandled.size(); ++i) sigaction(kHandled[i], &g_previous[i], nullptr);
  g_installed = false;
}

WakeSignalsHeld::WakeSignalsHeld() {
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, SIGWINCH);
  sigaddset(&wake, SIGCONT);
  sigprocmask(SIG_BLOCK, &wake, &previous_);
}

WakeSignalsHeld::~WakeSignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool TakeResizeNotice() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool TakeRedrawNotice() {
  if (!g_redraw) return false;
  g_redraw = 0;
  return true;
}

void EndRunBySignal(int signal_number) {
  RestoreTerminal();
  RemoveAbandonedFile();
  _exit(128 + signal_number);
}
