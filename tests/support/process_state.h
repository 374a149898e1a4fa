#pragma once

#include <sys/types.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "base/system_features.h"

#if SKIMBLER_TESTS_HAVE_SYSCALL_NUMBERS
#include <sys/syscall.h>
#endif

// What a test sees of another process's state. The calls a process waits in and its pending
// signals are read from /proc/PID (syscall, status) and are not to be had elsewhere: a test
// that needs them skips without them (SKIP_UNLESS_CALLS_VISIBLE). Its children and whether it
// is stopped come from /proc where it is there, from ps(1) otherwise.

inline std::string ProcessFile(pid_t pid, const std::string& name) {
  return "/proc/" + std::to_string(pid) + "/" + name;
}

// Whether a process's system call can be seen here: /proc/PID/syscall is readable, and this
// build knows the calls' numbers (<sys/syscall.h>).
inline bool CallsVisible() {
  static const bool visible = [] {
    if (!SKIMBLER_TESTS_HAVE_SYSCALL_NUMBERS) return false;
    std::ifstream in("/proc/self/syscall");
    std::string first;
    return static_cast<bool>(in >> first);
  }();
  return visible;
}

#define SKIP_UNLESS_CALLS_VISIBLE()                                                     \
  do {                                                                                  \
    if (!CallsVisible())                                                                \
      GTEST_SKIP() << "no /proc/PID/syscall here: the test can't see the program wait " \
                      "in a call";                                                      \
  } while (0)

// Whether the process waits inside that system call now (/proc/PID/syscall names the call
// a sleeping process is in). Lets a test act while an open or a read is waiting. The numbers
// are this build's: watch the programs built with the tests, not a shell, which may be built
// for another instruction set (an i386 build on x86-64).
inline bool BlockedIn(pid_t pid, long call) {
  std::ifstream in(ProcessFile(pid, "syscall"));
  std::string first;
  if (!(in >> first)) return false;
  return first == std::to_string(call);
}

// In an open of a file: openat, or open where the C library calls that (musl). False where
// the build knows no call numbers (CallsVisible is false there too).
inline bool BlockedInOpen(pid_t pid) {
#if SKIMBLER_TESTS_HAVE_SYSCALL_NUMBERS
#if SKIMBLER_TESTS_HAVE_SYS_OPEN
  if (BlockedIn(pid, SYS_open)) return true;
#endif
  return BlockedIn(pid, SYS_openat);
#else
  (void)pid;
  return false;
#endif
}

#if SKIMBLER_TESTS_HAVE_SYSCALL_NUMBERS
#define SKIMBLER_BLOCKED_IN(call) BlockedIn(pid, SYS_##call)
#else
#define SKIMBLER_BLOCKED_IN(call) ((void)pid, false)
#endif

inline bool BlockedInRead(pid_t pid) {
  return SKIMBLER_BLOCKED_IN(read);
}

inline bool BlockedInWrite(pid_t pid) {
  return SKIMBLER_BLOCKED_IN(write);
}

inline bool BlockedInIoctl(pid_t pid) {
  return SKIMBLER_BLOCKED_IN(ioctl);
}

// Whether a signal waits to be taken by the process (SigPnd or ShdPnd in /proc/PID/status
// not all 0): until it is taken, a process seen in a call may yet leave it.
inline bool SignalPending(pid_t pid) {
  std::ifstream in(ProcessFile(pid, "status"));
  for (std::string line; std::getline(in, line);) {
    bool mask = line.starts_with("SigPnd:") || line.starts_with("ShdPnd:");
    if (mask && line.find_first_not_of("0", line.find_first_not_of(" \t", 7)) != std::string::npos)
      return true;
  }
  return false;
}

// Whether the process holds the signal off now (SigBlk in /proc/PID/status): a handler holds
// the signal it handles while it runs.
inline bool HoldsSignal(pid_t pid, int signal_number) {
  std::ifstream in(ProcessFile(pid, "status"));
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("SigBlk:"))
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1) & 1) != 0;
  return false;
}

// What a command printed on its standard output ("" if it could not run).
inline std::string CommandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// Whether /proc shows this process's state (stat).
inline bool ProcStatesVisible() {
  static const bool visible = static_cast<bool>(std::ifstream("/proc/self/stat"));
  return visible;
}

// A child of parent, or 0: /proc/PID/task/PID/children, or ps's list of every process.
inline pid_t ChildOf(pid_t parent) {
  pid_t child = 0;
  std::ifstream children(ProcessFile(parent, "task/" + std::to_string(parent) + "/children"));
  if (children >> child) return child;
  if (children.is_open()) return 0;
  std::istringstream table(CommandOutput("ps -A -o pid= -o ppid="));
  for (pid_t pid = 0, ppid = 0; table >> pid >> ppid;)
    if (ppid == parent) return pid;
  return 0;
}

// Whether the process is stopped: state T in /proc/PID/stat, or in ps's state column.
inline bool Stopped(pid_t pid) {
  if (!ProcStatesVisible()) {
    std::string state = CommandOutput("ps -o stat= -p " + std::to_string(pid));
    std::size_t first = state.find_first_not_of(" \t");
    return first != std::string::npos && state[first] == 'T';
  }
  std::ifstream in(ProcessFile(pid, "stat"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}
