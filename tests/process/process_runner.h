#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  int status = -1;  // the exit code, or 128 plus the signal that ended it
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string cwd{};               // empty: inherit
  std::string stdin_data{};        // what the program reads on its standard input
  std::string stdout_path{};       // non-empty: standard output goes to this file instead
  std::vector<std::string> env{};  // NAME=VALUE entries added to the inherited environment
};

// Runs argv in a new session with no controlling terminal, as cron or CI would, and waits.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
