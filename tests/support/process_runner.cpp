/*
 * Runs a program with its standard streams on pipes, a file or descriptors lent by the caller, and
 * gathers its output, exit status and peak memory. The constructor forks and keeps the parent's
 * ends of the pipes. Finish then loops on Pump, which feeds input and drains both outputs from one
 * poll so that neither process blocks the other, and reaps once both outputs have ended. A pid_ of
 * -1 means there is no child left to reap.
 */
#include "tests/support/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/peak_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

// False at the end of the output (or a read error): the descriptor is done.
bool Drain(int fd, std::string& into) {
  char buffer[65536];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
  return got > 0;
}

// In the forked child: only descriptor moves, the directory, the environment and the exec.
[[noreturn]] void StartChild(char** argv, const ProcessOptions& options, int in_fd, int out_fd,
                             int err_fd) {
  setsid();
  // An ignored signal stays ignored across exec, and the constructor makes this process ignore
  // SIGPIPE, so a later child would inherit that.
  signal(SIGPIPE, SIG_DFL);
  dup2(in_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  // putenv keeps the pointer, not a copy; options lives on in the child's memory until the exec.
  for (const std::string& entry : options.env) putenv(const_cast<char*>(entry.c_str()));
  execvp(argv[0], argv);
  _exit(127);
}

int OpenOutput(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

StartedProcess::StartedProcess(const std::vector<std::string>& argv,
                               const ProcessOptions& options) {
  Pipe in = MakePipe(), out = MakePipe(), err = MakePipe();
  if (argv.empty() || in.read.get() < 0 || out.read.get() < 0 || err.read.get() < 0) return;
  UniqueFd file(options.stdout_path.empty() ? -1 : OpenOutput(options.stdout_path));
  int in_target = options.stdin_fd >= 0 ? options.stdin_fd : in.read.get();
  int out_target = options.stdout_fd >= 0         ? options.stdout_fd
                   : !options.stdout_path.empty() ? file.get()
                                                  : out.write.get();
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  result_.started = Clock::now();
  pid_ = fork();
  if (pid_ == 0) StartChild(args.data(), options, in_target, out_target, err.write.get());
  if (pid_ < 0) return;
  // A program that has gone must show up as a failed write here, not end this process.
  signal(SIGPIPE, SIG_IGN);
  out_ = std::move(out.read);
  err_ = std::move(err.read);
  if (options.stdin_fd < 0 && !options.stdin_data.empty()) {
    // A blocking write would wait for a reader that waits for us to read its output.
    fcntl(in.write.get(), F_SETFL, O_NONBLOCK);
    in_ = std::move(in.write);
    pending_ = options.stdin_data;
  }
}

StartedProcess::~StartedProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void StartedProcess::Pump() {
  // poll passes over negative descriptors and leaves their revents 0, so a stream that is done
  // needs no special case.
  pollfd fds[3] = {{out_.get(), POLLIN, 0}, {err_.get(), POLLIN, 0}, {in_.get(), POLLOUT, 0}};
  if (poll(fds, 3, -1) < 0) {
    if (errno == EINTR) return;
    out_.Reset();  // nothing more can be read: stop and reap
    err_.Reset();
    return;
  }
  // A hang-up may come without POLLIN, so any event leads to a read, which finds the end.
  if (fds[0].revents && !Drain(out_.get(), result_.out)) out_.Reset();
  if (fds[1].revents && !Drain(err_.get(), result_.err)) err_.Reset();
  if (fds[2].revents == 0) return;
  ssize_t wrote = write(in_.get(), pending_.data(), pending_.size());
  // The pipe may take only a part: of 100000 bytes with 65536 written, 34464 wait for the next
  // round.
  if (wrote > 0) pending_.erase(0, static_cast<std::size_t>(wrote));
  if ((wrote < 0 && errno != EINTR && errno != EAGAIN) || pending_.empty()) in_.Reset();
}

ProcessResult StartedProcess::Finish() {
  if (pid_ <= 0) return std::move(result_);
  while (out_.get() >= 0 || err_.get() >= 0) Pump();
  // A program may close its outputs and still read; ending its input lets it finish before the
  // wait below.
  in_.Reset();
  int status = 0;
  rusage usage{};
  while (WaitWithUsage(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Keeps the destructor from killing a process that has since been given the same number.
  pid_ = -1;
  result_.exited = Clock::now();
  result_.peak_kib = PeakKiBOf(usage);
  // A program ended by SIGKILL gives 128 + 9 = 137.
  result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return std::move(result_);
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  return StartedProcess(argv, options).Finish();
}
