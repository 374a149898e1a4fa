#pragma once

#include <sys/types.h>

#include <fstream>
#include <iterator>
#include <string>

// Whether the process waits inside that system call now (/proc/PID/syscall names the call
// a sleeping process is in). Lets a test act while an open or a read is waiting.
inline bool BlockedIn(pid_t pid, long call) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  if (!(in >> first)) return false;
  return first == std::to_string(call);
}

// Whether a signal waits to be taken by the process (SigPnd or ShdPnd in /proc/PID/status
// not all 0): until it is taken, a process seen in a call may yet leave it.
inline bool SignalPending(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    bool mask = line.starts_with("SigPnd:") || line.starts_with("ShdPnd:");
    if (mask && line.find_first_not_of("0", line.find_first_not_of(" \t", 7)) != std::string::npos)
      return true;
  }
  return false;
}

// Whether the process is stopped (state T in /proc/PID/stat).
inline bool Stopped(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}
