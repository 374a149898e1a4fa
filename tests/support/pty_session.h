#pragma once

#include <sys/types.h>
#include <termios.h>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

#include "tests/support/unique_fd.h"

// Every member has an initializer so that designated initializers may leave any out.
struct PtyOptions {
  std::vector<std::string> argv{};  // argv[0] is the program, looked up in PATH if it has no '/'
  std::string cwd{};                // empty: inherit
  int rows = 25, cols = 80;
  // Extra NAME=VALUE entries, overriding the defaults TERM=xterm-256color and LANG=C.UTF-8.
  // Inherited LC_*, LINES and COLUMNS are dropped so the locale and size are the ones set here.
  std::vector<std::string> env{};
  // Empty: the pty itself. Otherwise that descriptor is the file (stdout created/truncated).
  std::string stdin_path{}, stdout_path{};
  // >= 0: standard input is this descriptor (a pipe from another program); the caller keeps it.
  int stdin_fd = -1;
  // False: output is counted but neither interpreted nor kept, as by a terminal that keeps up
  // with anything (a listing of a million names). The screen stays blank and Output() empty.
  bool emulate = true;
};

// A program running in a pseudo-terminal as its controlling terminal, its output read
// through libvterm. Nothing moves unless a call pumps: every wait reads output as it goes
// and returns as soon as its condition holds. Start failures go to ReportPtyFailure.
class PtySession {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit PtySession(const PtyOptions& options);
  ~PtySession();  // kills and reaps the child if it is still running
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Queues the bytes as typed keys and pumps until the child has taken them (at most 5 s;
  // the rest goes with later pumps). The line discipline still sees them: wait for the
  // program's screen before typing into a raw-mode reader; with echo on, the kernel drops
  // the echo of a burst longer than its echo buffer (about 4 KiB).
  void Send(std::string_view bytes);
  // True once the text is on one screen row; false at the timeout or when the terminal has
  // hung up and the child is gone, so nothing more can change.
  bool WaitForText(std::string_view text, int timeout_ms = 5000);
  bool WaitFor(const std::function<bool()>& ready, int timeout_ms = 5000);
  // Reads output until none has come for quiet_ms (or the terminal hangs up); at most 10 s.
  void Pump(int quiet_ms = 100);

  // 1-based; the row's UTF-8 text with trailing blanks removed, "" outside the screen.
  std::string Row(int row) const;
  std::string Screen() const;  // every row, joined with '\n'
  int CursorRow() const;       // 1-based
  int CursorColumn() const;    // 1-based
  // True if the program ever switched to the alternate screen.
  bool UsedAlternateScreen() const { return used_alternate_screen_; }

  // The terminal's size changes for libvterm and the line discipline; the kernel sends
  // SIGWINCH to the foreground process group.
  void Resize(int rows, int cols);
  // The exit status as a shell shows it: the code, or 128 plus the signal; -1 at the
  // timeout. Output is pumped meanwhile and drained after the exit.
  int WaitExit(int timeout_ms = 5000);
  void Signal(int sig);  // ignored once the child has been reaped

  const std::string& Output() const { return output_; }  // every byte the program wrote
  termios Termios() const;  // the line discipline's settings, read through the master
  pid_t Pid() const { return pid_; }

  // When things happened, for timings: just before the fork; the arrival of the latest output
  // (after a wait that held, the output that made it hold; Started() before any); when Send
  // handed its last byte to the terminal; when the exit was seen (Started() until then).
  TimePoint Started() const { return started_; }
  TimePoint LastOutputAt() const { return last_output_at_; }
  TimePoint SentAt() const { return sent_at_; }
  TimePoint ExitedAt() const { return exited_at_; }
  std::size_t BytesRead() const { return bytes_read_; }  // also when not emulated
  // The child's peak resident size in KiB (ru_maxrss from wait4); 0 until reaped. A forked
  // child starts as a copy of the test process, so the peak is never below what the test
  // process had resident at the fork.
  long PeakKiB() const { return peak_kib_; }

 private:
  struct VTermFree {
    void operator()(VTerm* vt) const { vterm_free(vt); }
  };

  void Start(const PtyOptions& options);
  // One poll of the master (and the child's exit): reads what has come, writes what is
  // queued, reaps the child once it has exited. True if output came within timeout_ms.
  bool PumpOnce(int timeout_ms);
  bool ReadAvailable();
  void WritePending();
  bool TryReap();
  bool Finished() const { return hung_up_ && reaped_; }

  static void OnTerminalOutput(const char* bytes, size_t len, void* self);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* self);

  std::unique_ptr<VTerm, VTermFree> vt_;
  VTermScreen* screen_ = nullptr;
  UniqueFd master_;
  UniqueFd pidfd_;  // readable once the child has exited; absent on kernels without pidfd_open
  pid_t pid_ = -1;
  // Both hold until a child has started. hung_up_: the master reads EIO, no one holds the
  // slave any more.
  bool hung_up_ = true;
  bool reaped_ = true;
  int status_ = -1;
  std::string output_;
  std::string pending_;  // typed keys and terminal replies not yet written to the master
  bool used_alternate_screen_ = false;
  bool emulate_ = true;
  std::size_t bytes_read_ = 0;
  long peak_kib_ = 0;
  TimePoint started_{}, last_output_at_{}, sent_at_{}, exited_at_{};
  TimePoint drained_at_{};  // when the queued bytes were last all written
};

// Equal modes, flags and control characters (speeds and padding are not compared).
bool SameTermios(const termios& a, const termios& b);

// Where a session's own failures (a start that could not be made, a terminal call that failed)
// go: a test failure in the tests, a line on standard error in the benchmarks. Every program
// that links pty_session defines it once.
void ReportPtyFailure(const std::string& what);
