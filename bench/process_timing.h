#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "bench/pty_driver.h"

using Command = std::vector<std::string>;

// A started child and the descriptor its exit can be waited for on.
struct Spawned {
  pid_t Pid = -1;
  OwnedFd Pidfd;
};

// Starts command with the given standard input and output (-1: this process's own).
Spawned Spawn(const Command& command, int stdin_fd, int stdout_fd);

// A pipe whose ends close on exec (the child's dup2 copies stay open).
struct Pipe {
  OwnedFd Read;
  OwnedFd Write;
};
Pipe MakePipe();

struct PipelineRun {
  double Ms = 0;              // from the first start to the last exit
  std::vector<long> PeakKiB;  // each command's own
  std::string Output;         // what the last command wrote
};

// Runs the commands joined by pipes, without a terminal; the last one's output is read.
PipelineRun RunPipeline(const std::vector<Command>& commands);
