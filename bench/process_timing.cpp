#include "bench/process_timing.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

std::vector<char*> Arguments(Command& command) {
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

Spawned Spawn(const Command& command, int stdin_fd, int stdout_fd) {
  Command words = command;
  std::vector<char*> argv = Arguments(words);
  Spawned child;
  child.Pid = fork();
  if (child.Pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (stdin_fd >= 0) dup2(stdin_fd, STDIN_FILENO);
    if (stdout_fd >= 0) dup2(stdout_fd, STDOUT_FILENO);
    execvp(argv[0], argv.data());
    dprintf(STDERR_FILENO, "bench: cannot start %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  if (child.Pid < 0) std::perror("bench: fork");
  if (child.Pid > 0) child.Pidfd.Reset(OpenPidfd(child.Pid));
  return child;
}

Pipe MakePipe() {
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) std::perror("bench: pipe");
  return Pipe{OwnedFd(ends[0]), OwnedFd(ends[1])};
}

PipelineRun RunPipeline(const std::vector<Command>& commands) {
  Instant started = std::chrono::steady_clock::now();
  std::vector<Spawned> children;
  OwnedFd input;
  OwnedFd output;
  for (const Command& command : commands) {
    Pipe next = MakePipe();
    children.push_back(Spawn(command, input.get(), next.Write.get()));
    input = std::move(next.Read);
  }
  output = std::move(input);
  PipelineRun run;
  char buffer[4096];
  for (ssize_t got; (got = read(output.get(), buffer, sizeof buffer)) != 0;) {
    if (got > 0) run.Output.append(buffer, static_cast<std::size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  Instant ended = started;
  for (Spawned& child : children) {
    ChildExit exit = ReapChild(child.Pid, child.Pidfd.get());
    ended = std::max(ended, exit.At);
    run.PeakKiB.push_back(exit.PeakKiB);
  }
  run.Ms = MsBetween(started, ended);
  return run;
}
