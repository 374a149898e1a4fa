/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm emulator, so that a
 * test can type at it and look at the screen it drew. Traffic goes through PumpOnce, one poll that
 * reads output, writes queued input and notices the exit; nothing runs in the background, so
 * output is taken in only while a caller sends, waits or pumps. pending_ queues both the caller's
 * keys and the emulator's replies. The hang-up (hung_up_) and the reaped exit (reaped_) are
 * tracked apart, as either may be seen first.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "base/system_features.h"
#if SKIMBLER_HAVE_SYS_PIDFD_OPEN
#include <sys/syscall.h>
#endif
#include "tests/support/peak_memory.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/pty_child.h"
#include "tests/support/vterm_text.h"

namespace {

using pty_child::ChildEnvironment;
using pty_child::Pointers;
using pty_child::ResetSignals;
using pty_child::SaneTermios;

using Clock = std::chrono::steady_clock;

// Without a pidfd the child's exit can't be polled for; waits then look again this often.
constexpr int kReapSliceMs = 5;
constexpr int kSendLimitMs = 5000;
// Bounds Pump when a program never stops writing.
constexpr int kPumpLimitMs = 10000;

// Never negative, since poll takes a negative timeout as no limit. Part milliseconds are dropped:
// 0.9 ms left gives 0, which callers take as expired.
int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

void ReportErrno(const std::string& what) {
  ReportPtyFailure(what + ": " + std::strerror(errno));
}

// Gives -1 both for an empty path and for a failed open; Start looks at the path to tell them
// apart.
int OpenRedirect(const std::string& path, int flags) {
  if (path.empty()) return -1;
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) ReportErrno("open " + path);
  return fd;
}

// In the forked child: only descriptor moves and the exec; everything was built before fork.
[[noreturn]] void ExecChild(const PtyOptions& options, int in, int out, char** argv, char** envp) {
  ResetSignals();
  // The terminal is already on all three streams, so only the redirected ones are replaced.
  // Standard error stays on it, which puts the failure message below on the session's screen.
  if (in >= 0) dup2(in, STDIN_FILENO);
  if (out >= 0) dup2(out, STDOUT_FILENO);
  const char* failed = "chdir";
  if (options.cwd.empty() || chdir(options.cwd.c_str()) == 0) {
    // Set before execvp, which searches the PATH found in environ: the one the options may have
    // changed.
    environ = envp;
    execvp(argv[0], argv);
    failed = "exec";
  }
  dprintf(STDERR_FILENO, "%s %s: %s\r\n", failed, argv[0], std::strerror(errno));
  _exit(127);
}

// A result of -1, also when the kernel refuses the call, makes PumpOnce fall back to short polls
// with a reap attempt after each.
int OpenPidfd(pid_t pid) {
#if SKIMBLER_HAVE_SYS_PIDFD_OPEN
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

PtySession::PtySession(const PtyOptions& options)
    : vt_(vterm_new(options.rows, options.cols)), emulate_(options.emulate) {
  vterm_set_utf8(vt_.get(), 1);
  vterm_output_set_callback(vt_.get(), &PtySession::OnTerminalOutput, this);
  screen_ = vterm_obtain_screen(vt_.get());
  // Static because libvterm keeps the pointer to this table, not a copy of it.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &PtySession::OnTermProp;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm turns down a switch to the alternate screen, and OnTermProp would not
  // hear of it.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  Start(options);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

void PtySession::Start(const PtyOptions& options) {
  started_ = last_output_at_ = sent_at_ = exited_at_ = Clock::now();
  if (options.argv.empty()) {
    ReportPtyFailure("PtySession needs a program");
    return;
  }
  UniqueFd in(OpenRedirect(options.stdin_path, O_RDONLY));
  UniqueFd out(OpenRedirect(options.stdout_path, O_WRONLY | O_CREAT | O_TRUNC));
  if ((!options.stdin_path.empty() && in.get() < 0) ||
      (!options.stdout_path.empty() && out.get() < 0)) {
    return;
  }
  std::vector<std::string> args = options.argv;
  std::vector<std::string> env = ChildEnvironment(options.env);
  // These point into args and env, which must stay unchanged until the child's exec.
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  termios modes = SaneTermios();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);

  // A lent descriptor wins over stdin_path, though a path that can't be opened still ends the
  // start above.
  int stdin_fd = options.stdin_fd >= 0 ? options.stdin_fd : in.get();
  int master = -1;
  // Taken again so that opening files and building the environment don't count as the program's
  // time.
  started_ = last_output_at_ = sent_at_ = exited_at_ = Clock::now();
  pid_ = ForkPseudoTerminal(master, &modes, &size);
  if (pid_ == 0) ExecChild(options, stdin_fd, out.get(), argv.data(), envp.data());
  if (pid_ < 0) {
    ReportErrno("fork on a pseudo-terminal");
    return;
  }
  master_.Reset(master);
  hung_up_ = reaped_ = false;
  // Later sessions' children must not inherit this master and keep the terminal alive.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  // ReadAvailable reads until EAGAIN; on a blocking master its last read would hang.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  pidfd_.Reset(OpenPidfd(pid_));
}

// New bytes queue behind those still pending, so order is kept. What can't be written within the
// limit stays queued for later pumps.
void PtySession::Send(std::string_view bytes) {
  pending_.append(bytes);
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSendLimitMs);
  while (!pending_.empty() && !hung_up_ && MsUntil(deadline) > 0) PumpOnce(MsUntil(deadline));
  // When the last byte went: the pump that wrote it may have reaped the child just after.
  sent_at_ = pending_.empty() && !bytes.empty() ? drained_at_ : Clock::now();
}

// Screen puts a newline between rows, so a text that runs over a row's edge is not found in one
// piece.
bool PtySession::WaitForText(std::string_view text, int timeout_ms) {
  return WaitFor([&] { return Screen().find(text) != std::string::npos; }, timeout_ms);
}

bool PtySession::WaitFor(const std::function<bool()>& ready, int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is asked before the clock, so output from the last pump still counts, and a
  // condition already met succeeds even with a timeout of 0.
  while (!ready()) {
    if (Finished() || MsUntil(deadline) == 0) return false;
    PumpOnce(MsUntil(deadline));
  }
  return true;
}

// Goes on until a PumpOnce reads nothing. With a pidfd and quiet_ms 50, output at 30 and 60 ms
// keeps it going, and it returns at about 110 ms.
void PtySession::Pump(int quiet_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kPumpLimitMs);
  while (!hung_up_ && MsUntil(deadline) > 0 && PumpOnce(std::min(quiet_ms, MsUntil(deadline)))) {
  }
}

bool PtySession::PumpOnce(int timeout_ms) {
  pollfd fds[2];
  nfds_t count = 0;
  if (!hung_up_ && master_.get() >= 0) {
    // POLLOUT is asked for only with input queued: a terminal is nearly always writable, and poll
    // would return at once each time.
    fds[count++] = {master_.get(), static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)),
                    0};
  }
  bool poll_exit = !reaped_ && pidfd_.get() >= 0;
  if (poll_exit) fds[count++] = {pidfd_.get(), POLLIN, 0};
  if (!reaped_ && !poll_exit) timeout_ms = std::min(timeout_ms, kReapSliceMs);
  if (count == 0 && reaped_) return false;
  if (poll(fds, count, timeout_ms) < 0) return false;
  bool moved = false;
  // After a hang-up the first entry may be the pidfd, hence the check of the descriptor.
  if (count > 0 && fds[0].fd == master_.get() && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    moved = ReadAvailable();
  }
  // Reading may have queued terminal replies; a full buffer just leaves them queued.
  if (!pending_.empty()) WritePending();
  // The pidfd is added last, so it is at count - 1 whether or not the master is polled too.
  if (!reaped_ && (!poll_exit || (fds[count - 1].revents & POLLIN))) TryReap();
  return moved;
}

bool PtySession::ReadAvailable() {
  char buffer[16384];
  bool got = false;
  for (;;) {
    ssize_t n = read(master_.get(), buffer, sizeof buffer);
    if (n > 0) {
      last_output_at_ = Clock::now();
      bytes_read_ += static_cast<size_t>(n);
      // Without emulation only the byte count and the time are kept, and the screen stays blank.
      // With it, this call may run OnTerminalOutput, which adds to pending_.
      if (emulate_) {
        output_.append(buffer, static_cast<size_t>(n));
        vterm_input_write(vt_.get(), buffer, static_cast<size_t>(n));
      }
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO (or end of file) once every holder of the slave has closed it.
    if (n == 0 || errno != EAGAIN) hung_up_ = true;
    return got;
  }
}

void PtySession::WritePending() {
  while (!pending_.empty()) {
    ssize_t n = write(master_.get(), pending_.data(), pending_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n < 0) {
      pending_.clear();  // no one is left to read it
      drained_at_ = Clock::now();
      return;
    }
    pending_.erase(0, static_cast<size_t>(n));
    if (pending_.empty()) drained_at_ = Clock::now();
  }
}

// Call only while reaped_ is false: the child can be waited for once. WNOHANG gives 0 while it
// still runs, so the answer is then false.
bool PtySession::TryReap() {
  int status = 0;
  rusage usage{};
  pid_t got = WaitWithUsage(pid_, &status, WNOHANG, &usage);
  if (got != pid_) return false;
  exited_at_ = Clock::now();
  peak_kib_ = PeakKiBOf(usage);
  reaped_ = true;
  // A child ended by SIGTERM gives 128 + 15 = 143.
  status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  pidfd_.Reset();
  return true;
}

int PtySession::WaitExit(int timeout_ms) {
  if (pid_ <= 0) return -1;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // PumpOnce may reap the child itself, so reaped_ is looked at before TryReap is called again.
  while (!reaped_ && !TryReap()) {
    if (MsUntil(deadline) == 0) return -1;
    PumpOnce(MsUntil(deadline));
  }
  // The kernel hands over what the child wrote before it exited; read up to the hang-up.
  Pump();
  return status_;
}

void PtySession::Signal(int sig) {
  // Once reaped, the number may belong to another process.
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

// The emulator and the kernel must agree on the size, or the program's redraw would land in the
// wrong cells. The ioctl also makes the kernel send SIGWINCH to the foreground program.
void PtySession::Resize(int rows, int cols) {
  vterm_set_size(vt_.get(), rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (ioctl(master_.get(), TIOCSWINSZ, &size) < 0) ReportErrno("TIOCSWINSZ");
}

// Rows count from 1, as in CursorRow; one outside the screen gives "".
std::string PtySession::Row(int row) const {
  int rows = 0, cols = 0;
  vterm_get_size(vt_.get(), &rows, &cols);
  if (row < 1 || row > rows) return "";
  return ScreenRowText(screen_, row, cols);
}

std::string PtySession::Screen() const {
  int rows = 0, cols = 0;
  vterm_get_size(vt_.get(), &rows, &cols);
  std::string screen;
  for (int row = 1; row <= rows; ++row) {
    if (row > 1) screen += '\n';
    screen += Row(row);
  }
  return screen;
}

int PtySession::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  // libvterm counts from 0, so the top row, 0, is reported as 1.
  return pos.row + 1;
}

int PtySession::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return pos.col + 1;
}

// The pair shares one set of modes, so the master shows what the program set on its side. Without
// a master all fields are zero.
termios PtySession::Termios() const {
  termios modes{};
  if (master_.get() >= 0 && tcgetattr(master_.get(), &modes) < 0) ReportErrno("tcgetattr");
  return modes;
}

void PtySession::OnTerminalOutput(const char* bytes, size_t len, void* self) {
  // Replies to the program's queries (cursor position, device attributes) go in as input.
  static_cast<PtySession*>(self)->pending_.append(bytes, len);
}

int PtySession::OnTermProp(VTermProp prop, VTermValue* value, void* self) {
  // Only switching on is recorded, so the flag stays set after the program returns to the normal
  // screen.
  if (prop == VTERM_PROP_ALTSCREEN && value->boolean) {
    static_cast<PtySession*>(self)->used_alternate_screen_ = true;
  }
  return 1;
}

// Compared field by field, not with memcmp, because the structure may hold padding and fields of
// the system's own.
bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}
