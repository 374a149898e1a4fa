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

void Install(int signal_number, void (*handler)(int), struct sigaction* previous = nullptr);

// Whether the signal, held here, is still there to act once set back to its default: a
// pending signal whose default is to discard it is dropped when that default is set (POSIX),
// so the system itself says which signals its default discards (SIGIO on macOS and the BSDs).
bool DefaultActsOn(int signal_number) {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, signal_number);
}

void Unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void OnEndingSignal(int signal_number) {
  HandleEndingSignal(signal_number);
}

void OnResize(int) {
  g_resized = 1;
}

void OnContinue(int) {
  int saved_errno = errno;
  TerminalContinued();
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int), struct sigaction* previous) {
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

// Restores, then gives the fault back to what had it before (the default action, or a
// sanitizer's report): the instruction runs again and faults again, with its own address.
// A fault signal that was sent (kill -SEGV) ends the run as every ending signal does; other
// faults (abort, a trap) are raised again for what had them before.
void OnFault(int signal_number, siginfo_t* info, void*) {
  bool refaults = info != nullptr && IsFaultCode(signal_number, info->si_code);
  bool fault_signal = signal_number == SIGSEGV || signal_number == SIGBUS ||
                      signal_number == SIGFPE || signal_number == SIGILL;
  if (fault_signal && !refaults) HandleEndingSignal(signal_number);
  GiveTerminalBack();
  RunDiscardHook();
  const struct sigaction* previous = PreviousAction(signal_number);
  if (previous != nullptr) {
    sigaction(signal_number, previous, nullptr);
  } else {
    signal(signal_number, SIG_DFL);
  }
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

// Each fault signal's own codes, as far as this system's headers define them.
bool IsSegvCode(int code) {
  switch (code) {
#ifdef SEGV_MAPERR
    case SEGV_MAPERR:
#endif
#ifdef SEGV_ACCERR
    case SEGV_ACCERR:
#endif
#ifdef SEGV_BNDERR
    case SEGV_BNDERR:
#endif
#ifdef SEGV_PKUERR
    case SEGV_PKUERR:
#endif
#ifdef SEGV_MTEAERR
    case SEGV_MTEAERR:
#endif
#ifdef SEGV_MTESERR
    case SEGV_MTESERR:
#endif
#ifdef SI_KERNEL
    // Linux's general-protection fault (a non-canonical address): the kernel's own code,
    // which kill can't send.
    case SI_KERNEL:
#endif
      return true;
    default:
      return false;
  }
}

bool IsBusCode(int code) {
  switch (code) {
#ifdef BUS_ADRALN
    case BUS_ADRALN:
#endif
#ifdef BUS_ADRERR
    case BUS_ADRERR:
#endif
#ifdef BUS_OBJERR
    case BUS_OBJERR:
#endif
#ifdef BUS_MCEERR_AR
    case BUS_MCEERR_AR:
#endif
#ifdef BUS_MCEERR_AO
    case BUS_MCEERR_AO:
#endif
      return true;
    default:
      return false;
  }
}

bool IsFpeCode(int code) {
  switch (code) {
#ifdef FPE_INTDIV
    case FPE_INTDIV:
#endif
#ifdef FPE_INTOVF
    case FPE_INTOVF:
#endif
#ifdef FPE_FLTDIV
    case FPE_FLTDIV:
#endif
#ifdef FPE_FLTOVF
    case FPE_FLTOVF:
#endif
#ifdef FPE_FLTUND
    case FPE_FLTUND:
#endif
#ifdef FPE_FLTRES
    case FPE_FLTRES:
#endif
#ifdef FPE_FLTINV
    case FPE_FLTINV:
#endif
#ifdef FPE_FLTSUB
    case FPE_FLTSUB:
#endif
#ifdef FPE_FLTUNK
    case FPE_FLTUNK:
#endif
#ifdef FPE_CONDTRAP
    case FPE_CONDTRAP:
#endif
      return true;
    default:
      return false;
  }
}

bool IsIllCode(int code) {
  switch (code) {
#ifdef ILL_ILLOPC
    case ILL_ILLOPC:
#endif
#ifdef ILL_ILLOPN
    case ILL_ILLOPN:
#endif
#ifdef ILL_ILLADR
    case ILL_ILLADR:
#endif
#ifdef ILL_ILLTRP
    case ILL_ILLTRP:
#endif
#ifdef ILL_PRVOPC
    case ILL_PRVOPC:
#endif
#ifdef ILL_PRVREG
    case ILL_PRVREG:
#endif
#ifdef ILL_COPROC
    case ILL_COPROC:
#endif
#ifdef ILL_BADSTK
    case ILL_BADSTK:
#endif
#ifdef ILL_BADIADDR
    case ILL_BADIADDR:
#endif
      return true;
    default:
      return false;
  }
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

bool IsFaultCode(int signal_number, int code) {
  switch (signal_number) {
    case SIGSEGV:
      return IsSegvCode(code);
    case SIGBUS:
      return IsBusCode(code);
    case SIGFPE:
      return IsFpeCode(code);
    case SIGILL:
      return IsIllCode(code);
    default:
      return false;
  }
}

void HandleEndingSignal(int signal_number) {
  int saved_errno = errno;
  sigset_t held, before;
  sigemptyset(&held);
  sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &before);
  // Raised again while held, then set to its default: what stays pending is what the default
  // acts on.
  raise(signal_number);
  signal(signal_number, SIG_DFL);
  if (DefaultActsOn(signal_number)) {
    RestoreTerminal();
    RunDiscardHook();
    Unblock(signal_number);
    // The default ends the process; a system that lets the signal through still ends the run.
    _exit(128 + signal_number);
  }
  // Discarded: the run goes on, with the terminal taken back as after a continue.
  Install(signal_number, OnEndingSignal);
  GiveTerminalBack();
  TerminalContinued();
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = saved_errno;
}

void EndRunBySignal(int signal_number) {
  RestoreTerminal();
  RunDiscardHook();
  _exit(128 + signal_number);
}
