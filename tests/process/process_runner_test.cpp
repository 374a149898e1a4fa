// The runner the process tests and the benchmarks start plain programs with.
#include "tests/support/process_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/unique_fd.h"

namespace {

ProcessResult Shell(const std::string& script, const ProcessOptions& options = {}) {
  return RunProcess({"sh", "-c", script}, options);
}

// 126 and 127 come from the child before any program runs: the first when it can't enter the
// directory, the second when exec fails.
TEST(ProcessRunner, StatusIsWhatAShellShows) {
  TempDir dir;
  const struct {
    std::vector<std::string> argv;
    std::string cwd;
    int status;
  } cases[] = {
      {{"sh", "-c", "exit 0"}, "", 0},
      {{"sh", "-c", "exit 3"}, "", 3},
      {{"sh", "-c", "kill -TERM $$"}, "", 128 + SIGTERM},
      {{"/nonexistent/program"}, "", 127},
      {{"no-such-program-in-path"}, "", 127},
      {{"sh", "-c", "exit 0"}, "/nonexistent/directory", 126},
      {{}, "", -1},
  };
  for (const auto& c : cases) {
    // back() on an empty vector is undefined, hence the separate label for the row without
    // arguments.
    SCOPED_TRACE(c.argv.empty() ? "no program" : c.argv.back() + " in " + c.cwd);
    EXPECT_EQ(RunProcess(c.argv, {.cwd = c.cwd}).status, c.status);
  }
}

TEST(ProcessRunner, OutputAndErrorsAreKeptApartAndTheDirectoryIsTheOneGiven) {
  TempDir dir;
  ProcessResult r = Shell("pwd; printf oops >&2", {.cwd = dir.path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, dir.path + "\n");
  EXPECT_EQ(r.err, "oops");
}

TEST(ProcessRunner, HasNoControllingTerminal) {
  // Opening /dev/tty fails in a session without a controlling terminal. The parentheses matter: a
  // failed redirection on the special builtin ":" may end the shell, and here it ends only the
  // subshell.
  ProcessResult r = Shell("if (: </dev/tty) 2>/dev/null; then echo tty; else echo none; fi");
  EXPECT_EQ(r.out, "none\n");
}

TEST(ProcessRunner, LargeInputIsFedWhileTheOutputIsRead) {
  // cat answers as it reads: writing all input before reading would fill both pipes and hang.
  std::string input;
  // Each line is 6 characters plus its digits, 1,088,890 bytes in all, far beyond the 64 KiB a
  // Linux pipe holds by default.
  for (int i = 0; i < 100000; ++i) input += "line " + std::to_string(i) + "\n";
  ProcessResult r = RunProcess({"cat"}, {.stdin_data = input});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), input.size());
  // A mismatch reported by EXPECT_EQ would print both megabyte strings.
  EXPECT_TRUE(r.out == input);
}

TEST(ProcessRunner, StandardOutputMayGoToAFile) {
  TempDir dir;
  // Without truncation the file would begin "newle text that is longer".
  dir.File("out", "stale text that is longer than the new one\n");
  ProcessResult r = Shell("printf new", {.stdout_path = dir.At("out")});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.Read("out"), "new");
}

TEST(ProcessRunner, TwoProgramsJoinedByAPipe) {
  Pipe between = MakePipe();
  ASSERT_GE(between.read.get(), 0);
  StartedProcess writer({"printf", "a\\nb\\nc\\n"}, {.stdout_fd = between.write.get()});
  // wc sees end of file only when every write end is closed, the test's own included.
  between.write.Reset();
  StartedProcess counter({"wc", "-l"}, {.stdin_fd = between.read.get()});
  between.read.Reset();
  ProcessResult written = writer.Finish();
  ProcessResult counted = counter.Finish();
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(counted.status, 0);
  EXPECT_EQ(counted.out, "3\n");
}

TEST(ProcessRunner, PeakMemoryAndTimesAreTheProgramsOwn) {
  // The shell holds a 20 MB string: 19,531 KiB at least, where a bare shell needs a few MiB.
  ProcessResult bare = Shell("exit 0");
  // A shell variable can't hold NUL bytes, so tr turns them into letters first.
  ProcessResult large = Shell("x=$(head -c 20000000 /dev/zero | tr '\\0' a); exit 0");
  EXPECT_GT(bare.peak_kib, 0);
  EXPECT_LT(bare.peak_kib, 19531);
  EXPECT_GE(large.peak_kib, 19531);
  EXPECT_GT(large.exited, large.started);
}

TEST(ProcessRunner, UnfinishedProcessIsKilledAndReaped) {
  pid_t pid = -1;
  {
    Pipe held = MakePipe();
    // exec keeps the process number, so the number echoed by the shell is also that of sleep.
    // Reading it proves that the process has started before the block ends without a Finish call.
    StartedProcess sleeper({"sh", "-c", "echo $$; exec sleep 60"}, {.stdout_fd = held.write.get()});
    held.write.Reset();
    char digits[32] = {};
    ASSERT_GT(read(held.read.get(), digits, sizeof digits - 1), 0);
    pid = std::atoi(digits);
  }
  // Signal 0 only checks that the process exists. A killed but unreaped child would still be
  // found, so failure here shows that it was reaped too.
  EXPECT_NE(kill(pid, 0), 0);
}

}  // namespace
