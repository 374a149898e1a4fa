/*
 * Forks a program with pipes on its standard streams and gathers its output and status. StartChild
 * becomes the program and never returns, while RunProcess polls, feeds input and lets Drain read
 * whichever output is ready. A string that Drain didn't lengthen marks that stream as ended. The
 * child is waited for only after both outputs end, so it can't hang on a full pipe meanwhile.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

void Drain(int fd, std::string& into) {
  char buffer[65536];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
}

[[noreturn]] void StartChild(const std::vector<std::string>& argv, const ProcessOptions& options,
                             int in_fd, int out_fd, int err_fd) {
  setsid();
  // An ignored signal stays ignored across exec, and RunProcess leaves SIGPIPE ignored in the
  // parent from its first run on.
  signal(SIGPIPE, SIG_DFL);
  dup2(in_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  for (const std::string& entry : options.env) putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    return {};
  int out_target = out[1];
  // Opened before the fork, so a relative path counts from the caller's directory, not from
  // options.cwd.
  if (!options.stdout_path.empty())
    out_target = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = fork();
  if (pid == 0) StartChild(argv, options, in[0], out_target, err[1]);
  // While the parent held the child's write ends, the reads below would never see end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (out_target != out[1]) close(out_target);
  signal(SIGPIPE, SIG_IGN);
  std::string_view pending = options.stdin_data;
  int in_fd = in[1];
  if (pending.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  ProcessResult result;
  int reading[2] = {out[0], err[0]};
  std::string* into[2] = {&result.out, &result.err};
  while (reading[0] >= 0 || reading[1] >= 0) {
    // poll skips negative descriptors and leaves their revents at 0, so finished streams need no
    // special case.
    pollfd fds[3] = {{reading[0], POLLIN, 0}, {reading[1], POLLIN, 0}, {in_fd, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      std::size_t before = into[i]->size();
      Drain(reading[i], *into[i]);
      if (into[i]->size() == before) {
        close(reading[i]);
        reading[i] = -1;
      }
    }
    if (in_fd >= 0 && fds[2].revents) {
      ssize_t wrote = write(in_fd, pending.data(), pending.size());
      if (wrote > 0) pending.remove_prefix(static_cast<std::size_t>(wrote));
      if (wrote < 0 || pending.empty()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  // A child still reading its input must see the end of it, or waitpid could wait forever.
  if (in_fd >= 0) close(in_fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by SIGTERM, signal 15, gives 143.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
