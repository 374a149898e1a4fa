#include "console/terminal_signals.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <vector>

#include "base/runtime_error.h"
#include "base/system_features.h"
#include "console/signals_blocked.h"
#include "console/terminal_restore.h"

namespace {

volatile sig_atomic_t g_resized = 0;

// Default: stop. Sent from outside or by the terminal to a background reader or writer, each
// gives the terminal back first.
constexpr int kStops[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};

// Every other signal whose default action ends the process.
std::vector<int> NonFaultEndingSignals() {
  std::vector<int> signals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO};
#if SKIMBLER_HAVE_SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#if SKIMBLER_HAVE_SIGPWR
  signals.push_back(SIGPWR);
#endif
#if SKIMBLER_HAVE_SIGEMT
  signals.push_back(SIGEMT);
#endif
#if SKIMBLER_HAVE_SIGLOST
  signals.push_back(SIGLOST);
#endif
#if SKIMBLER_HAVE_SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
#endif
  return signals;
}

struct Handled {
  int Signal;
  struct sigaction Previous;
};
std::vector<Handled> g_handled;
bool g_installed = false;

// The signals whose handlers read the restore state, and the job stops that a restore must
// not draw: held off, they let a terminal change from the background through instead of
// stopping the process.
sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : NonFaultEndingSignals()) sigaddset(&set, s);
  for (int s : kStops) sigaddset(&set, s);
  for (int s : {SIGWINCH, SIGCONT}) sigaddset(&set, s);
  return set;
}

sigset_t g_handled_set;

void OnEndingSignal(int signal_number) {
  EndRunBySignal(signal_number);
}

void OnResize(int) {
  g_resized = 1;
}

void OnContinue(int) {
  int saved_errno = errno;
  TerminalContinued();
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = g_handled_set;
  // An interrupted open or read is carried on; the keyboard wait is never restarted, so a
  // resize still wakes it.
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

// SIGCONT is held in every handler here, so one that came during a handler waits.
bool ContinuePending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT);
}

void OnStop(int signal_number) {
  int saved_errno = errno;
  // Also when the job's shell stopped first and its shell has taken the terminal: the modes
  // and the region must not stay for it.
  GiveTerminalBack();
  // Stop the way the default action would; the continue comes to OnContinue once this
  // handler has returned. A continue that came while the terminal was given back has
  // already been: a stop now would discard it and wait for another that may never come.
  if (!ContinuePending()) {
    signal(signal_number, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signal_number);
    Install(signal_number, OnStop);
  }
  // An orphaned process group is not stopped: the terminal comes back here. A pending
  // continue takes it back once this handler returns.
  if (!ContinuePending()) TerminalContinued();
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
  GiveTerminalBack();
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

void InstallFault(int signal_number, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_mask = g_handled_set;
  // A stack overflow is handled on the alternate stack where there is one (the sanitizers').
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigaction(signal_number, &action, previous);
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

}  // namespace

void InstallTerminalSignals() {
  if (g_installed) return;
  g_handled_set = HandledSet();
  g_handled.clear();
  SignalsBlocked blocked;
  for (int s : kIgnored) signal(s, SIG_IGN);
  // A signal the parent had ignored (nohup, a background job) stays ignored.
  for (int s : NonFaultEndingSignals())
    Take(
        s, [](int n, struct sigaction* old) { Install(n, OnEndingSignal, old); }, true);
  for (int s : kFaults) Take(s, InstallFault, true);
  for (int s : kStops)
    Take(
        s, [](int n, struct sigaction* old) { Install(n, OnStop, old); }, true);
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

void EndRunBySignal(int signal_number) {
  RestoreTerminal();
  RunDiscardHook();
  _exit(128 + signal_number);
}
