#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

using Instant = std::chrono::steady_clock::time_point;

// Milliseconds from one instant to a later one.
double MsBetween(Instant from, Instant to);

// A descriptor that closes with its owner.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() { Reset(); }
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  int get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// How a child ended: when its exit was seen, its status as a shell shows it, and its own
// peak resident size (the children it waited for included).
struct ChildExit {
  Instant At;
  int Status = -1;
  long PeakKiB = 0;
};

// Waits for the child behind pidfd (or pid alone where there is no pidfd) and reaps it.
ChildExit ReapChild(pid_t pid, int pidfd);
int OpenPidfd(pid_t pid);

// Every member has an initializer, so designated initializers may leave any out.
struct PtyLaunch {
  std::vector<std::string> Argv{};  // looked up in PATH when argv[0] has no '/'
  std::string Cwd{};                // empty: inherit
  int StdinFd = -1;                 // -1: the pty
  int StdoutFd = -1;                // -1: the pty
  // TERM=xterm-256color and LANG=C.UTF-8; inherited LC_*, LINES and COLUMNS are dropped.
  std::vector<std::string> Env{};
  // False: the output is read and counted but not interpreted, as by a terminal that keeps
  // up with anything (a listing of a million names).
  bool Emulate = true;
};

// A program on an 80 by 25 pseudo-terminal as its controlling terminal, its output read
// through libvterm as it comes, with every read's arrival time and byte count kept. Nothing
// moves unless a call reads; the terminal's answers to queries go back as input.
class PtyProgram {
 public:
  explicit PtyProgram(const PtyLaunch& launch);
  ~PtyProgram();  // kills and reaps a child still running
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  Instant Started() const { return started_; }
  bool Running() const { return !exit_.has_value(); }

  // Writes the bytes as typed keys; returns when the last one was handed to the terminal.
  Instant Send(std::string_view bytes);
  // Reads until ready() holds after a read; the arrival of that read, or nothing at the
  // timeout or once the program has gone.
  std::optional<Instant> WaitUntil(const std::function<bool()>& ready, int timeout_ms);
  std::optional<Instant> WaitForText(std::string_view text, int timeout_ms);
  // Reads until nothing has come for quiet_ms; the arrival of the last output, or `since`
  // when none came.
  Instant WaitQuiet(Instant since, int quiet_ms, int timeout_ms = 10000);
  // Reads to the program's exit and reaps it; nothing at the timeout.
  std::optional<ChildExit> WaitExit(int timeout_ms);

  std::size_t BytesRead() const { return bytes_read_; }
  std::string Row(int row) const;  // 1-based, trailing blanks removed
  std::string Screen() const;      // every row, joined with '\n'

 private:
  struct VTermFree {
    void operator()(VTerm* vt) const { vterm_free(vt); }
  };

  // One wait for output or the exit; true if output came.
  bool ReadOnce(int timeout_ms);
  bool Drain();
  void WriteAnswers();
  static void OnTerminalOutput(const char* bytes, size_t len, void* self);

  std::unique_ptr<VTerm, VTermFree> vt_;
  VTermScreen* screen_ = nullptr;
  OwnedFd master_;
  OwnedFd pidfd_;
  pid_t pid_ = -1;
  Instant started_;
  Instant last_read_;
  std::size_t bytes_read_ = 0;
  bool hung_up_ = false;
  bool emulate_ = true;
  std::string answers_;
  std::optional<ChildExit> exit_;
};
