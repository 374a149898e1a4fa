/*
 * Runs small shell scripts on pseudo-terminals and checks what a PtySession reports about them:
 * screen, raw output, terminal modes, exit status, times and peak memory. Constructing the session
 * starts the program, and the test then drives it through Send, Resize or Signal and collects the
 * end with WaitExit. Where a test must act at a known moment, the script stops in a read, so
 * nothing moves on until the test sends a line. Screen, output and modes stay readable after the
 * exit, so the checks can follow WaitExit.
 */
#include "tests/support/pty_session.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/support/peak_memory.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unique_fd.h"

namespace {

PtyOptions Shell(std::string script) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", std::move(script)};
  return options;
}

// The search resumes one character past each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(PtySession, RowsHoldTheTextAndTheCursorFollowsEscapes) {
  PtySession session(Shell("printf 'first\\nsecond   \\n\\n╔日x\\n\\033[5;10H'"));
  // The screen is 25 rows joined by 24 newlines: three stand within the printed text and the other
  // 21 lead to the empty rows below it. The blanks after "second" are gone here, though the raw
  // output still has them.
  ASSERT_EQ(session.WaitExit(), 0);
  // ONLCR brings each line back to column 1; the wide character takes two cells.
  EXPECT_EQ(session.Screen(), "first\nsecond\n\n╔日x" + std::string(21, '\n'));
  EXPECT_EQ(session.Row(4), "╔日x");
  // Rows count from 1 to 25, so 0 and 26 lie just outside on either side and read as empty.
  EXPECT_EQ(session.Row(0), "");
  EXPECT_EQ(session.Row(26), "");
  EXPECT_EQ(session.CursorRow(), 5);
  EXPECT_EQ(session.CursorColumn(), 10);
  EXPECT_FALSE(session.UsedAlternateScreen());
  EXPECT_EQ(Count(session.Output(), "second   \r\n"), 1u);
}

TEST(PtySession, ExitStatusIsWhatAShellShows) {
  // A program ended by a signal gives 128 plus the signal's number, so SIGTERM, 15, shows as 143.
  // One that can't be executed gives 127.
  const struct {
    std::vector<std::string> argv;
    int status;
  } cases[] = {
      {{"/bin/sh", "-c", "exit 0"}, 0},
      {{"/bin/sh", "-c", "exit 3"}, 3},
      {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
      {{"/bin/sh", "-c", "kill -KILL $$"}, 128 + SIGKILL},
      {{"/nonexistent/program"}, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv.back());
    PtySession session(PtyOptions{.argv = c.argv});
    EXPECT_EQ(session.WaitExit(), c.status);
  }
}

TEST(PtySession, FailedStartIsShownOnTheTerminal) {
  PtySession session(PtyOptions{.argv = {"/nonexistent/program"}});
  EXPECT_TRUE(
      session.WaitForText(std::string("exec /nonexistent/program: ") + std::strerror(ENOENT)));
}

TEST(PtySession, WaitsEndAtTheTimeoutOrWhenTheProgramIsGone) {
  PtySession session(Shell("printf 'waiting\\n'; read line; printf 'got %s\\n' \"$line\"; read x"));
  ASSERT_TRUE(session.WaitForText("waiting"));
  // With no time to wait and the shell still in its first read, -1 means "not ended"; it can't be
  // mistaken for an exit status, which is 0 or more.
  EXPECT_EQ(session.WaitExit(0), -1);
  EXPECT_FALSE(session.WaitForText("never", 0));

  session.Send("typed\n");
  EXPECT_TRUE(session.WaitForText("got typed"));
  // The second read keeps the shell alive after it has answered, so the signal finds it running
  // and decides the status.
  session.Signal(SIGTERM);
  ASSERT_EQ(session.WaitExit(), 128 + SIGTERM);
  // Once the terminal has hung up nothing more can come: this returns at once, not after 60 s.
  EXPECT_FALSE(session.WaitForText("never", 60000));
}

TEST(PtySession, DestructorKillsAndReapsTheChild) {
  pid_t pid = -1;
  {
    // The shell is still waiting in read when the scope closes, so it can't have ended by itself.
    // Afterwards waitpid would return 0 for a running child and the pid for a zombie; only ECHILD
    // shows that it was reaped.
    PtySession session(Shell("read line"));
    pid = session.Pid();
    ASSERT_GT(pid, 0);
  }
  errno = 0;
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(PtySession, ResizeReachesTheLineDisciplineAndTheScreen) {
  PtySession session(Shell("stty size; read line; stty size; printf '\\033[30;1Hbottom'"));
  ASSERT_TRUE(session.WaitForText("25 80"));
  session.Resize(30, 100);
  session.Send("\n");
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(1), "25 80");
  // The echo of the sent newline moves the cursor past row 2, so the second size lands on row 3.
  EXPECT_EQ(session.Row(3), "30 100");
  EXPECT_EQ(session.Row(30), "bottom");
  EXPECT_EQ(Count(session.Screen(), "\n"), 29u);
}

TEST(PtySession, TerminalRepliesToQueriesAndTheAlternateScreenIsSeen) {
  // The cursor position report comes back as input; ESC is shown as E to keep it printable.
  PtySession session(
      Shell("printf '\\033[?1049h'; stty -echo -icanon; printf '\\033[3;7H\\033[6n';"
            "reply=$(dd bs=1 count=6 2>/dev/null | tr '\\033' E);"
            "printf '\\033[?1049l%s' \"$reply\""));
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(1), "E[3;7R");
  EXPECT_TRUE(session.UsedAlternateScreen());
}

TEST(PtySession, LargeInputIsTakenWhileTheOutputIsRead) {
  // The child prints every line it reads: writing all input before reading would deadlock.
  // Echo is off because the kernel drops echoes of a burst this long.
  PtySession session(
      Shell("stty -echo; printf ready; while read -r line; do printf '%s\\n' \"$line\"; done"));
  ASSERT_TRUE(session.WaitForText("ready"));
  std::string typed, shown = "ready";
  for (int i = 0; i < 2000; ++i) {
    typed += "line " + std::to_string(i) + "\n";
    shown += "line " + std::to_string(i) + "\r\n";
  }
  // Ctrl-D at the start of a line is end of file, which ends the loop and the shell.
  session.Send(typed + "\004");
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Output(), shown);
}

TEST(PtySession, TermiosStartsCookedAndShowsWhatTheProgramLeaves) {
  const struct {
    const char* script;
    bool changed;
  } cases[] = {
      {"stty raw -echo", true},
      {"saved=$(stty -g); stty raw -echo; stty \"$saved\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The program changes nothing until it reads the line, so `before` is the start state.
    PtySession session(Shell(std::string("read line; ") + c.script));
    termios before = session.Termios();
    EXPECT_EQ(before.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
    EXPECT_EQ(before.c_iflag & ICRNL, tcflag_t{ICRNL});
    EXPECT_EQ(before.c_oflag & (OPOST | ONLCR), tcflag_t{OPOST | ONLCR});
    EXPECT_EQ(before.c_cc[VINTR], 3);
    EXPECT_EQ(before.c_cc[VERASE], 0177);
    session.Send("\n");
    ASSERT_EQ(session.WaitExit(), 0);
    termios after = session.Termios();
    EXPECT_EQ(!SameTermios(before, after), c.changed);
    EXPECT_EQ((after.c_lflag & (ICANON | ECHO)) == 0, c.changed);
  }
}

TEST(PtySession, StandardStreamsGoToFilesAndTheTerminalStaysControlling) {
  TempDir dir;
  dir.File("in", "alpha\nbeta\n");
  // The old text is longer than the new, so the exact comparison fails unless the file is emptied
  // first.
  dir.File("out", "stale text that is longer than the new one\n");
  PtyOptions options =
      Shell("read a; read b; printf '%s+%s\\n' \"$a\" \"$b\"; pwd; printf 'on the tty' > /dev/tty");
  options.cwd = dir.path;
  options.stdin_path = dir.At("in");
  options.stdout_path = dir.At("out");
  PtySession session(options);
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out"), "alpha+beta\n" + dir.path + "\n");
  // /dev/tty opens only for a process with a controlling terminal, so this text arrives although
  // both standard streams are files.
  EXPECT_EQ(session.Output(), "on the tty");
}

TEST(PtySession, EnvironmentHasTheDefaultsUnlessOverridden) {
  // An inherited COLUMNS would override the terminal's size in curses programs.
  setenv("COLUMNS", "132", 1);
  const struct {
    std::vector<std::string> env;
    const char* shown;
  } cases[] = {
      {{}, "xterm-256color|C.UTF-8|unset|unset"},
      {{"LANG=C", "EXTRA=x"}, "xterm-256color|C|x|unset"},
      {{"TERM=dumb", "COLUMNS=90"}, "dumb|C.UTF-8|unset|90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    PtyOptions options =
        Shell("printf '%s|%s|%s|%s' \"$TERM\" \"$LANG\" \"${EXTRA-unset}\" \"${COLUMNS-unset}\"");
    options.env = c.env;
    PtySession session(options);
    ASSERT_EQ(session.WaitExit(), 0);
    EXPECT_EQ(session.Row(1), c.shown);
  }
  unsetenv("COLUMNS");
}

TEST(PtySession, StandardInputMayBeAPipeTheCallerFeeds) {
  Pipe names = MakePipe();
  ASSERT_GE(names.read.get(), 0);
  PtySession session(PtyOptions{.argv = {"/bin/sh", "-c", "read a; read b; printf '%s+%s' $a $b"},
                                .stdin_fd = names.read.get()});
  names.read.Reset();
  std::string_view text = "alpha\nbeta\n";
  // The 11 bytes fit in the pipe's buffer, so the write can't block even if the shell isn't
  // reading yet.
  ASSERT_EQ(write(names.write.get(), text.data(), text.size()), 11);
  names.write.Reset();
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(1), "alpha+beta");
}

TEST(PtySession, OutputNotEmulatedIsCountedButNeitherShownNorKept) {
  const struct {
    bool emulate;
    const char* row;
    const char* output;
  } cases[] = {
      {true, "twelve bytes", "twelve bytes"},
      {false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emulate);
    PtySession session(
        PtyOptions{.argv = {"/bin/sh", "-c", "printf 'twelve bytes'"}, .emulate = c.emulate});
    ASSERT_EQ(session.WaitExit(), 0);
    EXPECT_EQ(session.BytesRead(), 12u);
    EXPECT_EQ(session.Row(1), c.row);
    EXPECT_EQ(session.Output(), c.output);
  }
}

TEST(PtySession, TimesFollowTheOrderOfWhatHappened) {
  PtySession session(Shell("printf ready; read line; printf got; read line"));
  // Until output has been read and the exit seen, both times stand at the start.
  EXPECT_EQ(session.LastOutputAt(), session.Started());
  EXPECT_EQ(session.ExitedAt(), session.Started());
  ASSERT_TRUE(session.WaitForText("ready"));
  PtySession::TimePoint ready = session.LastOutputAt();
  EXPECT_GT(ready, session.Started());
  session.Send("\n");
  EXPECT_GE(session.SentAt(), ready);
  ASSERT_TRUE(session.WaitForText("got"));
  PtySession::TimePoint got = session.LastOutputAt();
  EXPECT_GE(got, session.SentAt());
  session.Send("\n");
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_GE(session.ExitedAt(), session.SentAt());
  EXPECT_GT(session.ExitedAt(), got);
}

// This process's peak resident size in KiB: a forked child starts with what it has
// resident, never more.
long OwnPeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return PeakKiBOf(usage);
}

TEST(PtySession, PeakMemoryIsTheChildsOwnOnceReaped) {
  // The shell holds a string 20 MB larger than the test process at the fork (a sanitizer's
  // build can be larger than 20 MB itself); a bare shell needs no more than that process.
  for (bool large : {false, true}) {
    long base = OwnPeakKiB();
    std::string script = "exit 0";
    if (large)
      script = "x=$(head -c " + std::to_string((base + 20000) * 1024) +
               " /dev/zero | tr '\\0' a); exit 0";
    SCOPED_TRACE(script);
    PtySession session(Shell(script));
    EXPECT_EQ(session.PeakKiB(), 0);
    ASSERT_EQ(session.WaitExit(), 0);
    EXPECT_GT(session.PeakKiB(), 0);
    // 19531 KiB is 20,000,000 bytes, a little under the 20000 KiB added above. The comparison
    // checks both directions: the large shell must reach the mark and the bare one must stay below
    // it.
    EXPECT_EQ(session.PeakKiB() >= base + 19531, large);
  }
}

}  // namespace
