#include "console/terminal_signals.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "base/runtime_error.h"
#include "base/write_all.h"

namespace {

constexpr std::size_t kEndCapacity = 64;
constexpr std::size_t kRedrawCapacity = 32 * 1024;

// Written by the main flow with the handled signals blocked, read by the handlers.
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
};

RestoreState g_restore;
volatile sig_atomic_t g_kept = 0;
volatile sig_atomic_t g_working = 0;  // the program wants Working while it runs
volatile sig_atomic_t g_changed = 0;  // the terminal is in Working
volatile sig_atomic_t g_claimed = 0;  // the screen is the program's
volatile sig_atomic_t g_drawn = 0;    // and shows what the program drew
volatile sig_atomic_t g_closed = 0;   // and the cursor stands where the shell goes on
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_redraw = 0;

// Default: stop. The job's own, left so, as the terminal is the shell's when they come.
constexpr int kJobStops[] = {SIGTTIN, SIGTTOU};
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};

// Every other signal whose default action ends the process.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGEMT
  signals.push_back(SIGEMT);
#endif
#ifdef SIGLOST
  signals.push_back(SIGLOST);
#endif
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  return signals;
}

struct Handled {
  int Signal;
  struct sigaction Previous;
};
std::vector<Handled> g_handled;
bool g_installed = false;

// The signals whose handlers read the state, and the job stops that a restore must not
// draw: held off, they let a terminal change from the background through instead of
// stopping the process.
sigset_t AsyncSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : EndingSignals()) sigaddset(&set, s);
  for (int s : {SIGWINCH, SIGTSTP, SIGCONT}) sigaddset(&set, s);
  for (int s : kJobStops) sigaddset(&set, s);
  return set;
}

sigset_t g_async_set;

// Keeps the handlers out while the main flow changes what they read.
class SignalsBlocked {
 public:
  SignalsBlocked() { sigprocmask(SIG_BLOCK, &g_async_set, &old_); }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

void WriteQuietly(int fd, const char* bytes, std::size_t length) {
  WriteAll(fd, std::string_view(bytes, length));
}

void SetModesQuietly(const termios& modes) {
  while (tcsetattr(g_restore.Fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

bool InForeground() {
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
  if (g_closed || !InForeground())
    WriteQuietly(g_restore.Fd, g_restore.InPlace[at].data(), g_restore.InPlaceLength[at]);
  else
    WriteQuietly(g_restore.Fd, g_restore.End[at].data(), g_restore.EndLength[at]);
}

// What a stop and every way out do first, with the job stops held off (every caller runs
// with them blocked), so that it happens also from the background. Async-signal-safe.
void GiveBack() {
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

void OnEndingSignal(int signal_number) {
  EndRunBySignal(signal_number);
}

void OnFault(int signal_number, siginfo_t* info, void*);

void OnResize(int) {
  g_resized = 1;
}

void OnContinue(int) {
  int saved_errno = errno;
  if (!g_kept) return;
  if (!InForeground()) {
    // The shell has the terminal, in its own modes; a later continue brings it back.
    g_changed = 0;
    g_drawn = 0;
    errno = saved_errno;
    return;
  }
  if (g_working) {
    SetModesQuietly(g_restore.Working);
    g_changed = 1;
  }
  if (g_claimed) {
    // Reading no keys, the main flow may not draw for long: the screen comes back now.
    if (!g_working) WriteQuietly(g_restore.Fd, g_restore.Redraw.data(), g_restore.RedrawLength);
    g_drawn = 1;
    g_redraw = 1;
  }
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = g_async_set;
  // An interrupted open or read is carried on; ppoll is never restarted, so a resize still
  // wakes the keyboard wait.
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

void InstallFault(int signal_number, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_mask = g_async_set;
  // A stack overflow is handled on the alternate stack where there is one (the sanitizers').
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigaction(signal_number, &action, previous);
}

void OnStop(int) {
  int saved_errno = errno;
  // Also when the job's shell stopped first and its shell has taken the terminal: the modes
  // and the region must not stay for it.
  GiveBack();
  // Stop the way the default action would; the continue comes to OnContinue once this
  // handler has returned.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  Install(SIGTSTP, OnStop);
  // An orphaned process group is not stopped: the terminal comes back here. A pending
  // continue takes it back once this handler returns.
  sigset_t pending;
  if (sigpending(&pending) != 0 || !sigismember(&pending, SIGCONT)) OnContinue(SIGCONT);
  errno = saved_errno;
}

const struct sigaction* PreviousAction(int signal_number) {
  for (const Handled& h : g_handled)
    if (h.Signal == signal_number) return &h.Previous;
  return nullptr;
}

// Restores, then gives the signal back to what had it before (the default action, or a
// sanitizer's report). A fault of an instruction comes again as the instruction runs again,
// with its own address; a signal that was sent is sent again.
void OnFault(int signal_number, siginfo_t* info, void*) {
  GiveBack();
  RunDiscardHook();
  const struct sigaction* previous = PreviousAction(signal_number);
  if (previous != nullptr) {
    sigaction(signal_number, previous, nullptr);
  } else {
    signal(signal_number, SIG_DFL);
  }
  bool refaults = info != nullptr && info->si_code > 0 &&
                  (signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
                   signal_number == SIGILL);
  if (!refaults) raise(signal_number);
}

bool IsIgnore(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

// Installs and keeps what was there in one call. A signal ignored at start (nohup, a
// background job) gets its SIG_IGN back, which drops one that came meanwhile (the caller
// holds them off).
void Take(int signal_number, void (*install)(int, struct sigaction*), bool keep_ignored) {
  Handled h{signal_number, {}};
  install(signal_number, &h.Previous);
  if (keep_ignored && IsIgnore(h.Previous)) {
    sigaction(signal_number, &h.Previous, nullptr);
    return;
  }
  g_handled.push_back(h);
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
}

}  // namespace

void KeepTerminal(int fd, const termios& starting) {
  g_async_set = AsyncSet();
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
  while (tcsetattr(g_restore.Fd, TCSANOW, &working) != 0) {
    if (errno != EINTR) return errno;
  }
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
  while (tcsetattr(g_restore.Fd, TCSANOW, &starting) != 0) {
    if (errno != EINTR) return errno;
  }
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

void SetRedrawBytes(std::string_view bytes) {
  SignalsBlocked blocked;
  if (bytes.size() > kRedrawCapacity) bytes = {};
  CopyCut(bytes, g_restore.Redraw.data(), kRedrawCapacity, g_restore.RedrawLength);
}

void RestoreTerminal() {
  SignalsBlocked blocked;
  GiveBack();
  g_working = 0;
  g_claimed = 0;
}

void InstallTerminalSignals() {
  if (g_installed) return;
  g_async_set = AsyncSet();
  g_handled.clear();
  SignalsBlocked blocked;
  for (int s : kIgnored) signal(s, SIG_IGN);
  // A signal the parent had ignored (nohup, a background job) stays ignored.
  for (int s : EndingSignals())
    Take(
        s, [](int n, struct sigaction* old) { Install(n, OnEndingSignal, old); }, true);
  for (int s : kFaults) Take(s, InstallFault, true);
  Take(
      SIGTSTP, [](int n, struct sigaction* old) { Install(n, OnStop, old); }, true);
  Take(
      SIGWINCH, [](int n, struct sigaction* old) { Install(n, OnResize, old); }, false);
  Take(
      SIGCONT, [](int n, struct sigaction* old) { Install(n, OnContinue, old); }, false);
  g_installed = true;
}

void RemoveTerminalSignals() {
  if (!g_installed) return;
  for (const Handled& h : g_handled) sigaction(h.Signal, &h.Previous, nullptr);
  g_handled.clear();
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
  RunDiscardHook();
  _exit(128 + signal_number);
}
