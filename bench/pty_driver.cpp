/*
 * Runs a program on a pseudo-terminal and feeds its output to libvterm, so that callers can wait
 * for what the screen shows. The public waits go through ReadOnce, which polls the terminal and
 * the child's pidfd together. Drain then empties the terminal, stamps the arrival time and passes
 * on libvterm's answers to queries. Two facts end a session and may come in either order:
 * hung_up_, when the terminal has no other side left, and exit_, once the child is reaped.
 */
#include "bench/pty_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "tests/support/pty_child.h"

namespace {

using pty_child::AppendUtf8;
using pty_child::ChildEnvironment;
using pty_child::Pointers;
using pty_child::ResetSignals;
using pty_child::SaneTermios;

using SteadyClock = std::chrono::steady_clock;

// Never negative, since poll would take that as no timeout at all. Part milliseconds are dropped,
// so 0.9 ms left counts as the deadline reached.
int MsUntil(Instant deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

Instant After(int ms) {
  return SteadyClock::now() + std::chrono::milliseconds(ms);
}

// In the forked child: descriptor moves, the directory and the exec, nothing else.
[[noreturn]] void ExecChild(const PtyLaunch& launch, char** argv, char** envp) {
  ResetSignals();
  if (launch.StdinFd >= 0) dup2(launch.StdinFd, STDIN_FILENO);
  if (launch.StdoutFd >= 0) dup2(launch.StdoutFd, STDOUT_FILENO);
  if (launch.Cwd.empty() || chdir(launch.Cwd.c_str()) == 0) {
    // Set before the exec because execvp takes both PATH and the new program's environment from
    // environ.
    environ = envp;
    execvp(argv[0], argv);
  }
  // Reached when either the chdir or the exec failed. _exit skips the exit handlers and stdio
  // buffers copied from the parent, which would otherwise run or flush twice.
  dprintf(STDERR_FILENO, "bench: cannot start %s: %s\r\n", argv[0], std::strerror(errno));
  _exit(127);
}

}  // namespace

double MsBetween(Instant from, Instant to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void OwnedFd::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

// Gives -1 on failure, and ReapChild then relies on wait4 alone.
int OpenPidfd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

ChildExit ReapChild(pid_t pid, int pidfd) {
  if (pidfd >= 0) {
    pollfd ready{pidfd, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
  }
  ChildExit exit;
  exit.At = SteadyClock::now();
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // A child killed by signal 9 yields 137, and one that returned 3 yields 3.
  exit.Status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  exit.PeakKiB = usage.ru_maxrss;
  return exit;
}

PtyProgram::PtyProgram(const PtyLaunch& launch) : vt_(vterm_new(25, 80)), emulate_(launch.Emulate) {
  vterm_set_utf8(vt_.get(), 1);
  vterm_output_set_callback(vt_.get(), &PtyProgram::OnTerminalOutput, this);
  screen_ = vterm_obtain_screen(vt_.get());
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  // Everything that allocates is done before the fork. The pointer arrays refer into args and env,
  // so both must stay alive up to the exec.
  std::vector<std::string> args = launch.Argv;
  std::vector<std::string> env = ChildEnvironment(launch.Env);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  termios modes = SaneTermios();
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  // Stamped before the fork, so the cost of starting the child counts. last_read_ gets the same
  // value and is valid before any output.
  started_ = last_read_ = SteadyClock::now();
  pid_ = forkpty(&master, nullptr, &modes, &size);
  if (pid_ == 0) ExecChild(launch, argv.data(), envp.data());
  if (pid_ < 0) {
    std::perror("bench: forkpty");
    // A failed fork is recorded as an exit with 127, so Running() is false and the destructor has
    // nothing to kill.
    exit_ = ChildExit{started_, 127, 0};
    return;
  }
  master_.Reset(master);
  // Programs started later must not inherit this side, or the terminal would stay open after its
  // owner lets go. Non-blocking mode is what lets Drain read until nothing is left.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  pidfd_.Reset(OpenPidfd(pid_));
}

PtyProgram::~PtyProgram() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  ReapChild(pid_, pidfd_.get());
}

Instant PtyProgram::Send(std::string_view bytes) {
  while (!bytes.empty() && !hung_up_) {
    ssize_t n = write(master_.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      break;
    } else if (n < 0 && errno == EAGAIN) {
      // The terminal's input is full. The child may itself be stuck writing output, so some is
      // read before the next try; otherwise both sides could wait for each other.
      ReadOnce(1);
    }
  }
  return SteadyClock::now();
}

// Reads until the terminal has nothing more, so one wake-up takes in a whole burst. Answers are
// written only afterwards, because libvterm queues them during vterm_input_write.
bool PtyProgram::Drain() {
  char buffer[16384];
  bool got = false;
  for (;;) {
    ssize_t n = read(master_.get(), buffer, sizeof buffer);
    if (n > 0) {
      last_read_ = SteadyClock::now();
      bytes_read_ += static_cast<std::size_t>(n);
      if (emulate_) vterm_input_write(vt_.get(), buffer, static_cast<std::size_t>(n));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO once nobody holds the terminal's other side any more.
    if (n == 0 || errno != EAGAIN) hung_up_ = true;
    WriteAnswers();
    return got;
  }
}

void PtyProgram::WriteAnswers() {
  while (!answers_.empty() && !hung_up_) {
    ssize_t n = write(master_.get(), answers_.data(), answers_.size());
    // What could not be written stays in answers_ for the next Drain.
    if (n <= 0) return;
    answers_.erase(0, static_cast<std::size_t>(n));
  }
}

bool PtyProgram::ReadOnce(int timeout_ms) {
  // poll skips negative descriptors. A terminal that has hung up must be left out, since it would
  // report that at once on each call and turn the wait into a busy loop.
  pollfd fds[2] = {{hung_up_ ? -1 : master_.get(), POLLIN, 0},
                   {Running() ? pidfd_.get() : -1, POLLIN, 0}};
  if (hung_up_ && !Running()) return false;
  if (poll(fds, 2, timeout_ms) <= 0) return false;
  bool got = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ? Drain() : false;
  if (fds[1].revents & POLLIN) {
    Instant exited = SteadyClock::now();
    // The child may have written between the first drain and its exit, so the terminal is read
    // once more. The exit time was taken before this and is put back after the reaping, so neither
    // step adds to it.
    got = Drain() || got;
    exit_ = ReapChild(pid_, -1);
    exit_->At = exited;
  }
  return got;
}

// The condition is tested before any read. If it already holds, the answer is the arrival of the
// last output, which may be from before the call.
std::optional<Instant> PtyProgram::WaitUntil(const std::function<bool()>& ready, int timeout_ms) {
  Instant deadline = After(timeout_ms);
  while (!ready()) {
    if ((hung_up_ && !Running()) || MsUntil(deadline) == 0) return std::nullopt;
    ReadOnce(MsUntil(deadline));
  }
  return last_read_;
}

std::optional<Instant> PtyProgram::WaitForText(std::string_view text, int timeout_ms) {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, timeout_ms);
}

Instant PtyProgram::WaitQuiet(Instant since, int quiet_ms, int timeout_ms) {
  Instant deadline = After(timeout_ms);
  Instant last = since;
  // Each piece of output starts the quiet period afresh, up to the overall deadline.
  while (MsUntil(deadline) > 0 && ReadOnce(std::min(quiet_ms, MsUntil(deadline))))
    last = last_read_;
  return last;
}

std::optional<ChildExit> PtyProgram::WaitExit(int timeout_ms) {
  Instant deadline = After(timeout_ms);
  while (Running() && MsUntil(deadline) > 0) ReadOnce(MsUntil(deadline));
  if (Running()) return std::nullopt;
  // What the program wrote before it ended is still on its way.
  while (!hung_up_ && ReadOnce(20)) {
  }
  return exit_;
}

std::string PtyProgram::Row(int row) const {
  std::string text;
  for (int col = 0; col < 80;) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
    if (cell.chars[0] == 0) text += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(text, cell.chars[i]);
    // A wide character covers two columns and is taken once. The step is at least 1, so the loop
    // moves on even for a cell of width 0.
    col += std::max(1, static_cast<int>(cell.width));
  }
  // On a blank row the search finds nothing and returns npos; adding 1 wraps to 0 and the row
  // comes out empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Rows are joined with a newline, so WaitForText does not find text that wraps from one row to the
// next.
std::string PtyProgram::Screen() const {
  std::string screen;
  for (int row = 1; row <= 25; ++row) {
    if (row > 1) screen += '\n';
    screen += Row(row);
  }
  return screen;
}

void PtyProgram::OnTerminalOutput(const char* bytes, size_t len, void* self) {
  static_cast<PtyProgram*>(self)->answers_.append(bytes, len);
}
