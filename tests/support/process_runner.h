#pragma once

#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/unique_fd.h"

struct ProcessResult {
  int status = -1;  // the exit code, or 128 plus the signal that ended it
  std::string out;
  std::string err;
  long peak_kib = 0;  // the program's own peak resident size (ru_maxrss from wait4)
  // Just before the fork, and when the exit was seen (the reap, after its output ended).
  std::chrono::steady_clock::time_point started{}, exited{};
};

struct ProcessOptions {
  std::string cwd{};          // empty: inherit
  std::string stdin_data{};   // what the program reads on its standard input
  std::string stdout_path{};  // non-empty: standard output goes to this file instead
  // >= 0: this descriptor is the standard input (stdin_data unused), or takes the standard
  // output (out stays empty); the caller keeps its own copy. For a pipe between two programs.
  int stdin_fd = -1;
  int stdout_fd = -1;
  std::vector<std::string> env{};  // NAME=VALUE entries added to the inherited environment
};

// A program started in a new session with no controlling terminal, as cron or CI would
// start it; argv[0] is looked up in PATH if it has no '/'. Finish collects what it writes.
class StartedProcess {
 public:
  StartedProcess(const std::vector<std::string>& argv, const ProcessOptions& options);
  ~StartedProcess();  // kills and reaps the child if Finish was not called
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  // Writes stdin_data, reads the output and the errors to their end, and reaps the child.
  // Status -1 if it could not be started; call once.
  ProcessResult Finish();

 private:
  void Pump();

  pid_t pid_ = -1;
  std::string pending_;  // the part of stdin_data not yet written
  UniqueFd in_, out_, err_;
  ProcessResult result_;
};

// Starts argv as StartedProcess does and waits for it to end.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
