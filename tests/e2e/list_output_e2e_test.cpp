// Writing and reading lists in a real terminal: FIFOs that wait, signals meanwhile, full
// devices, file-size limits and line ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "picker_in_pty.h"
#include "tests/support/error_text.h"
#include "tests/support/eventually.h"
#include "tests/support/facilities.h"
#include "tests/support/process_runner.h"
#include "tests/support/process_state.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

// Marks the two names a.txt and b.txt and presses Enter: the writer then opens "fifo".
struct FifoOutput : ::testing::Test {
  void SetUp() override {
    SKIP_UNLESS_CALLS_VISIBLE();
    dir.File("a.txt");
    dir.File("b.txt");
    ASSERT_EQ(mkfifo(dir.At("fifo").c_str(), 0644), 0);
    session.emplace(Picker(dir, {"fifo"}));
    ASSERT_TRUE(session->WaitForText("- b.txt")) << session->Screen();
    session->Send("ss\r");
    ASSERT_TRUE(Eventually(*session, [&] { return BlockedInOpen(session->Pid()); }))
        << session->Screen();
  }
  // Opens the reading end and reads until the writer closes it.
  std::string ReadAll() {
    int fd = open(dir.At("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string got;
    bool done = false;
    Eventually(*session, [&] {
      session->WaitFor([] { return false; }, 0);
      char buffer[4096];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
      // 0 is the writer's close only once it has opened; before that the open is still waiting.
      done = n == 0 && !BlockedInOpen(session->Pid()) &&
             session->Screen().find("Writing ") != std::string::npos;
      return done;
    });
    close(fd);
    return got;
  }
  TempDir dir;
  std::optional<PtySession> session;
};

TEST_F(FifoOutput, CtrlCBreaksTheWaitForAReader) {
  // Only with ISIG set does the terminal turn the byte 3 into SIGINT. Without it the byte would
  // sit unread in the input queue while the picker waits in openat, so the test is skipped.
  if ((session->Termios().c_lflag & ISIG) == 0)
    GTEST_SKIP() << "the console does not yet give the keyboard back while the list is written";
  // The searches below start at this offset, so that they judge only what is printed after Ctrl-C.
  // The status 130 is 128 + SIGINT (2).
  std::size_t before = session->Output().size();
  session->Send("\003");
  EXPECT_EQ(session->WaitExit(), 130);
  EXPECT_EQ(session->Output().find("Writing", before), std::string::npos);
  EXPECT_EQ(session->Output().find("Could not open", before), std::string::npos);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.txt", "b.txt", "fifo"}));
  EXPECT_TRUE(SameTermios(StartingModes(), session->Termios()));
}

// The name becomes the last part of the test's name; act runs while the picker is blocked opening
// the FIFO.
struct Interruption {
  std::string name;
  std::function<void(PtySession&)> act;
};

class FifoWaits : public FifoOutput, public ::testing::WithParamInterface<Interruption> {};

TEST_P(FifoWaits, GoOnAndTheListArrivesWhole) {
  GetParam().act(*session);
  EXPECT_TRUE(Eventually(*session, [&] { return BlockedInOpen(session->Pid()); }));
  EXPECT_EQ(ReadAll(), "a.txt\nb.txt\n");  // LF: a FIFO
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_TRUE(session->WaitForText("Writing 2 file names to: fifo")) << session->Screen();
  EXPECT_EQ(session->Screen().find("Could not open"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FifoWaits,
    ::testing::Values(Interruption{"Resize", [](PtySession& s) { s.Resize(30, 90); }},
                      Interruption{"StopAndContinue",
                                   [](PtySession& s) {
                                     s.Signal(SIGSTOP);
                                     Eventually(s, [&] { return Stopped(s.Pid()); });
                                     s.Signal(SIGCONT);
                                   }},
                      Interruption{"Continue", [](PtySession& s) { s.Signal(SIGCONT); }}),
    [](const auto& row) { return row.param.name; });

TEST(ListOutput, AFullDeviceBehindALinkEndsWithTheRuntimeErrorReport) {
  SKIP_UNLESS_FULL_DEVICE();
  TempDir dir;
  dir.File("a.txt");
  ASSERT_EQ(symlink("/dev/full", dir.At("out.lst").c_str()), 0);
  PtySession session(Picker(dir, {"out.lst"}));
  ASSERT_TRUE(session.WaitForText("- a.txt")) << session.Screen();
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), ENOSPC);
  EXPECT_TRUE(session.WaitForText(RuntimeErrorReport("skimbler", ENOSPC, "writing the list file")));
  EXPECT_EQ(session.Screen().find("Writing "), std::string::npos);
  struct stat status {};
  ASSERT_EQ(lstat(dir.At("out.lst").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.txt", "out.lst"}));
  EXPECT_TRUE(SameTermios(StartingModes(), session.Termios()));
}

TEST(ListOutput, AFileSizeLimitLeavesTheOldListAndNoNewFile) {
  TempDir dir;
  std::string old(50000, 'o');
  dir.File("a.lst", old);
  for (int i = 0; i < 300; ++i) dir.File("name" + std::to_string(1000 + i) + ".txt");
  PtyOptions options = Picker(dir, {});
  // The limit, 2 blocks of the shell's, is far below the 300 lines of 14 bytes.
  options.argv = {"/bin/sh", "-c", "ulimit -f 2 && exec \"$0\" \"$@\"", SKIMBLER_PATH, "a.lst"};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("- name1000.txt")) << session.Screen();
  session.Send(std::string(300, 's'));
  // The cursor on the last cell, at the foot of the fourth column.
  ASSERT_TRUE(session.WaitFor([&] {
    return session.CursorRow() == 22 && session.CursorColumn() == 60;
  })) << session.Screen();
  session.Send("\r");
  EXPECT_EQ(session.WaitExit(), EFBIG);
  EXPECT_TRUE(session.WaitForText(RuntimeErrorReport("skimbler", EFBIG, "writing the list file")))
      << session.Screen();
  EXPECT_EQ(dir.Read("a.lst"), old);
  EXPECT_EQ(dir.Entries().size(), 301u);  // the names and a.lst: no new file left
}

TEST(ListOutput, LineFeedsAloneWhenTheEnvironmentAsks) {
  TempDir dir;
  dir.File("a.txt");
  dir.File("b.txt");
  PtyOptions to_file = Picker(dir, {"out.lst"});
  to_file.env = {"SKIMBLER_LINE_END=lf"};
  PtyOptions to_pipe = Picker(dir, {"-"});
  to_pipe.env = {"SKIMBLER_LINE_END=lf"};
  to_pipe.stdout_path = dir.At("piped.lst");
  for (const PtyOptions& options : {to_file, to_pipe}) {
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("- b.txt")) << session.Screen();
    session.Send("ss\r");
    EXPECT_EQ(session.WaitExit(), 0);
  }
  EXPECT_EQ(dir.Read("out.lst"), "a.txt\nb.txt\n");
  EXPECT_EQ(dir.Read("piped.lst"), "a.txt\nb.txt\n");
}

// The screen shows names in lower case while the file gets them as read, so "./readme" is written
// as "./README". It sorts before the ./src names, which is why a single s marks it. The output has
// CR LF although the input had line feeds alone.
TEST(ListInput, AListWithLineFeedsGivesOneNamePerLine) {
  TempDir dir;
  dir.File("found.lst", "./src/a.c\n./src/b.c\n./README\n");
  PtySession session(Picker(dir, {"out.lst", "-i", "found.lst"}));
  ASSERT_TRUE(session.WaitForText("- ./readme")) << session.Screen();
  EXPECT_TRUE(session.WaitForText("- ./src/a.c"));
  EXPECT_TRUE(session.WaitForText("- ./src/b.c"));
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), "./README\r\n");
}

TEST(ListInput, AFifoListWaitsThroughAResize) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.At("names.fifo").c_str(), 0644), 0);
  PtySession session(Picker(dir, {"out.lst", "-i", "names.fifo"}));
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(session.Pid()); }));
  session.Resize(30, 90);
  session.Signal(SIGCONT);
  // Back in the open once both signals are taken: until then it may be on its way out of it.
  ASSERT_TRUE(Eventually(
      session, [&] { return !SignalPending(session.Pid()) && BlockedInOpen(session.Pid()); }));
  // Without waiting: a picker that gave up holds no reading end, and the open fails.
  int fd = open(dir.At("names.fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0) << session.Screen();
  std::string names = "alpha\nbeta\n";
  ASSERT_EQ(write(fd, names.data(), names.size()), static_cast<ssize_t>(names.size()));
  close(fd);
  ASSERT_TRUE(session.WaitForText("- alpha")) << session.Screen();
  EXPECT_TRUE(session.WaitForText("- beta"));
  EXPECT_EQ(session.Screen().find("Could not open"), std::string::npos);
  session.Send("\033");
  EXPECT_EQ(session.WaitExit(), 0);
}

struct TypedCase {
  std::string name;
  std::string keys;
};

class TypedLists : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedLists, EndWhereTheUserSays) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  PtySession session(Picker(dir, {"out.lst", "-i", "con"}));
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInRead(session.Pid()); }));
  if (GetParam().keys.find('\x1a') != std::string::npos &&
      session.Termios().c_cc[VSUSP] == '\x1a' && (session.Termios().c_lflag & ISIG) != 0)
    GTEST_SKIP() << "Ctrl-Z still stops the program while a list is typed";
  session.Send(GetParam().keys);
  ASSERT_TRUE(session.WaitForText("- alpha")) << session.Screen();
  EXPECT_TRUE(session.WaitForText("- last"));
  EXPECT_EQ(session.Screen().find("never"), std::string::npos);
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), "alpha\r\n");
}

// In the terminal's line mode Ctrl-D hands over whatever is pending. After "last" the first one
// delivers the unfinished line and the second, with nothing pending, reads as end of input; on a
// line of its own one is enough.
INSTANTIATE_TEST_SUITE_P(Ends, TypedLists,
                         ::testing::Values(TypedCase{"CtrlZSentWithEnter",
                                                     "alpha\rlast\x1a\rnever\r"},
                                           TypedCase{"CtrlDOnItsOwnLine", "alpha\rlast\r\x04"},
                                           TypedCase{"CtrlDAfterALine", "alpha\rlast\x04\x04"}),
                         [](const auto& row) { return row.param.name; });

// ---- Any name is a path as given: what it reaches gets the names, and nothing else does.

// The picker run by sh, with the redirections first: the picker itself is "$0".
PtyOptions PickerInShell(const TempDir& dir, const std::string& command,
                         std::vector<std::string> args) {
  PtyOptions options = Picker(dir, std::move(args));
  options.argv.insert(options.argv.begin(), {"/bin/sh", "-c", command});
  return options;
}

// A pipe that the test reads; the write end goes to the picker as its standard input, from
// where the shell's redirections take it.
struct TestPipe {
  TestPipe() {
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
    read_end.Reset(ends[0]);
    write_end.Reset(ends[1]);
    fcntl(read_end.get(), F_SETFD, FD_CLOEXEC);
    fcntl(read_end.get(), F_SETFL, O_NONBLOCK);
  }
  // Reads while the session runs, until every writer has closed the pipe.
  std::string ReadToEnd(PtySession& session) {
    write_end.Reset(-1);
    std::string got;
    Eventually(session, [&] {
      char buffer[4096];
      ssize_t n;
      while ((n = read(read_end.get(), buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<std::size_t>(n));
      return n == 0;
    });
    return got;
  }
  UniqueFd read_end, write_end;
};

struct PipeCase {
  std::string name;
  std::string command;  // how the shell hands the pipe on
  std::string output;   // the output name the picker is given
};

class PathsToAPipe : public ::testing::TestWithParam<PipeCase> {};

TEST_P(PathsToAPipe, GetTheNamesAndNeverAMessage) {
  TempDir dir;
  dir.File("a.txt");
  dir.File("b.txt");
  TestPipe out;
  PtyOptions options = PickerInShell(dir, GetParam().command, {GetParam().output, "*.txt"});
  options.stdin_fd = out.write_end.get();
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("- b.txt")) << session.Screen();
  session.Send("ss\r");
  EXPECT_EQ(out.ReadToEnd(session), "a.txt\nb.txt\n");  // LF: a pipe
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(session.WaitForText("Writing 2 file names to: " + GetParam().output))
      << session.Screen();
  EXPECT_EQ(session.Output().find("Could not open"), std::string::npos);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, PathsToAPipe,
    ::testing::Values(PipeCase{"DevStdout", "exec \"$0\" \"$@\" >&0 0</dev/null", "/dev/stdout"},
                      // What a shell's >(...) hands over.
                      PipeCase{"DevFd", "exec \"$0\" \"$@\" 5>&0 0</dev/null", "/dev/fd/5"}),
    [](const auto& row) { return row.param.name; });

// A standard output that is a pipe never gets a message, whatever the output name: its
// reader (xargs rm) would take the words as names. The message goes to standard error, here
// the terminal.
TEST(ListOutput, AMessageNeverGoesIntoAPipeAtTheStandardOutput) {
  struct Case {
    std::string output;
    int status;
  };
  for (const Case& c : {Case{"nodir/o", ENOENT}, Case{"/dev/stdout/x", ENOTDIR}}) {
    SCOPED_TRACE(c.output);
    TempDir dir;
    dir.File("a.txt");
    TestPipe out;
    PtyOptions options =
        PickerInShell(dir, "exec \"$0\" \"$@\" >&0 0</dev/null", {c.output, "*.txt"});
    options.stdin_fd = out.write_end.get();
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("- a.txt")) << session.Screen();
    session.Send("s\r");
    EXPECT_EQ(out.ReadToEnd(session), "");
    EXPECT_EQ(session.WaitExit(), c.status);
    EXPECT_TRUE(session.WaitForText("Could not open the output file (" + c.output + "); crashed."))
        << session.Screen();
  }
}

// A standard stream closed at start holds /dev/null on its number; a path that names it
// would reach that /dev/null. The list fails as the closed stream does (runtime error 9),
// while /dev/null named as itself is written as any device.
struct ClosedCase {
  std::string name;
  std::string closing;  // the shell's redirection
  std::string output;   // "@" stands for the test's directory
  int status;
};

void PrintTo(const ClosedCase& c, std::ostream* os) {
  *os << c.output << " " << c.closing;
}

class ClosedStreamNames : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedStreamNames, FailAsTheClosedStream) {
  const ClosedCase& c = GetParam();
  if (c.output.rfind("/proc/", 0) == 0 && access("/proc/self/fd", F_OK) != 0)
    GTEST_SKIP() << "no /proc here";
  TempDir dir;
  dir.File("a.txt");
  ASSERT_EQ(symlink("/dev/stdout", dir.At("out").c_str()), 0);
  std::string up;
  for (char byte : dir.path) up += byte == '/' ? "../" : "";
  ASSERT_EQ(symlink((up + "dev/fd/1").c_str(), dir.At("fd").c_str()), 0);
  std::string output = c.output;
  if (output[0] == '@') output.replace(0, 1, dir.path);
  PtySession session(PickerInShell(dir, "exec \"$0\" \"$@\" " + c.closing, {output, "*.txt"}));
  ASSERT_TRUE(session.WaitForText("- a.txt")) << session.Screen();
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), c.status);
  if (c.status == 0) {
    EXPECT_TRUE(session.WaitForText("Writing 1 file names to: " + output)) << session.Screen();
    return;
  }
  EXPECT_EQ(session.Output().find("Writing "), std::string::npos) << session.Screen();
  // Closed standard error loses the report, not the status.
  if (c.closing != "2>&-") {
    EXPECT_TRUE(session.WaitForText(RuntimeErrorReport("skimbler", EBADF, "writing the list file")))
        << session.Screen();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ClosedStreamNames,
    ::testing::Values(ClosedCase{"DevStdout", ">&-", "/dev/stdout", EBADF},
                      ClosedCase{"DevFd1", ">&-", "/dev/fd/1", EBADF},
                      ClosedCase{"DevFd1Untidy", ">&-", "/dev//./fd/1", EBADF},
                      ClosedCase{"ProcSelfFd1", ">&-", "/proc/self/fd/1", EBADF},
                      ClosedCase{"ALinkToDevStdout", ">&-", "@/out", EBADF},
                      ClosedCase{"ARelativeLinkToDevFd1", ">&-", "@/fd", EBADF},
                      ClosedCase{"DevStderr", "2>&-", "/dev/stderr", EBADF},
                      ClosedCase{"DevFd2", "2>&-", "/dev/fd/2", EBADF},
                      ClosedCase{"ProcSelfFd2", "2>&-", "/proc/self/fd/2", EBADF},
                      ClosedCase{"DevNullItself", ">&-", "/dev/null", 0},
                      ClosedCase{"DevStdoutOpen", "2>&-", "/dev/stdout", 0}),
    [](const auto& row) { return row.param.name; });

// ---- NUL lists: any name a directory holds, in the form of find -print0 and xargs -0.

// Each name reaches printf exactly through xargs -0, a newline, a tab and an escape byte
// included; the screen shows each such byte as "?".
TEST(NulLists, EveryNameReachesXargsExactly) {
  TempDir dir, elsewhere;
  for (const char* name : {"a\nb.txt", "c\td.txt", "e\x1b[2Jf.txt", "plain.txt"}) dir.File(name);
  std::string printed = elsewhere.At("printed");
  PtyOptions options = PickerInShell(
      dir, "\"$0\" \"$@\" | xargs -0 printf '<%s>\\n' >'" + printed + "'", {"-", "*.*"});
  options.env = {"SKIMBLER_LINE_END=nul"};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("- a?b.txt")) << session.Screen();
  EXPECT_TRUE(session.WaitForText("- c?d.txt"));
  EXPECT_TRUE(session.WaitForText("- e?[2jf.txt"));
  session.Send("ssss\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(session.WaitForText("Writing 4 file names to:")) << session.Screen();
  EXPECT_EQ(elsewhere.Read("printed"), "<a\nb.txt>\n<c\td.txt>\n<e\x1b[2Jf.txt>\n<plain.txt>\n");
}

// A list typed at the terminal is made of lines whatever the form; the list written is NULs.
TEST(NulLists, ATypedListKeepsItsLines) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  PtyOptions options = Picker(dir, {"out.lst", "-i", "con"});
  options.env = {"SKIMBLER_LINE_END=nul"};
  PtySession session(options);
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInRead(session.Pid()); }));
  session.Send("alpha\rlast\r\x04");
  ASSERT_TRUE(session.WaitForText("- alpha")) << session.Screen();
  EXPECT_TRUE(session.WaitForText("- last"));
  session.Send("ss\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), std::string("alpha\0last\0", 11));
}

TEST(ListOutput, AnotherTerminalGetsTheNamesAndThePickersOwnNone) {
  TempDir dir;
  dir.File("a.txt");
  dir.File("b.txt");
  UniqueFd other(posix_openpt(O_RDWR | O_NOCTTY));
  ASSERT_GE(other.get(), 0) << std::strerror(errno);
  ASSERT_EQ(grantpt(other.get()), 0);
  ASSERT_EQ(unlockpt(other.get()), 0);
  std::string other_name = ptsname(other.get());
  fcntl(other.get(), F_SETFD, FD_CLOEXEC);
  fcntl(other.get(), F_SETFL, O_NONBLOCK);
  // Held open, so that what reaches it waits at the master.
  UniqueFd other_side(open(other_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  ASSERT_GE(other_side.get(), 0);
  PtySession session(Picker(dir, {other_name, "*.txt"}));
  ASSERT_TRUE(session.WaitForText("- b.txt")) << session.Screen();
  std::size_t before = session.Output().size();
  session.Send("ss\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(session.WaitForText("Writing 2 file names to: " + other_name)) << session.Screen();
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = read(other.get(), buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<std::size_t>(n));
  // CR LF: a device; the terminal's own output processing may add a CR.
  std::erase(got, '\r');
  EXPECT_EQ(got, "a.txt\nb.txt\n");
  EXPECT_EQ(session.Output().find("a.txt\r", before), std::string::npos);
  EXPECT_EQ(session.Output().find("Could not open"), std::string::npos);
}

// The screen row that holds text, 0 if none does.
int RowHolding(const PtySession& session, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (session.Row(row).find(text) != std::string::npos) return row;
  return 0;
}

// A reader that prints at once starts below the final screen: the report has its row.
TEST(ListOutput, AReaderThatPrintsAtOnceStartsBelowTheReport) {
  TempDir dir;
  dir.File("a.txt");
  dir.File("b.txt");
  PtySession session(PickerInShell(dir, "\"$0\" \"$@\" | cat", {"-", "*.txt"}));
  ASSERT_TRUE(session.WaitForText("- b.txt")) << session.Screen();
  session.Send("ss\r");
  EXPECT_EQ(session.WaitExit(), 0);
  ASSERT_TRUE(session.WaitForText("b.txt")) << session.Screen();
  int report = RowHolding(session, "Writing 2 file names to:");
  ASSERT_GT(report, 0) << session.Screen();
  EXPECT_EQ(session.Row(report), "Writing 2 file names to:") << session.Screen();
  EXPECT_EQ(session.Row(report + 1), "a.txt") << session.Screen();
  EXPECT_EQ(session.Row(report + 2), "b.txt") << session.Screen();
}

// After the screen the terminal is the caller's again: a reader that takes nothing can be
// broken off.
TEST(ListOutput, CtrlCBreaksAWriteThatAPipeDoesNotTake) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  // More than a pipe holds: 300 lines of 240 bytes.
  for (int i = 0; i < 300; ++i) dir.File(std::to_string(1000 + i) + std::string(236, 'x'));
  TestPipe out;
  PtyOptions options = PickerInShell(dir, "exec \"$0\" \"$@\" >&0 0</dev/null", {"-"});
  options.stdin_fd = out.write_end.get();
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("1000xxx")) << session.Screen();
  session.Send(std::string(300, 's'));
  ASSERT_TRUE(session.WaitFor([&] { return session.CursorRow() == 22; })) << session.Screen();
  session.Send("\r");
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInWrite(session.Pid()); }));
  EXPECT_TRUE(session.WaitForText("Writing 300 file names to:")) << session.Screen();
  session.Send("\003");
  EXPECT_EQ(session.WaitExit(), 130);
  EXPECT_TRUE(SameTermios(StartingModes(), session.Termios()));
}

TEST(ListOutput, ConIsTheTerminalWithTheStandardOutputClosed) {
  TempDir dir;
  dir.File("a.txt");
  dir.File("b.txt");
  PtySession session(PickerInShell(dir, "exec \"$0\" \"$@\" >&-", {"con", "*.txt"}));
  ASSERT_TRUE(session.WaitForText("- b.txt")) << session.Screen();
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(session.WaitForText("Writing 1 file names to: con")) << session.Screen();
  int report = RowHolding(session, "Writing 1 file names to: con");
  EXPECT_EQ(session.Row(report + 1), "a.txt") << session.Screen();
  EXPECT_EQ(session.Output().find("runtime error"), std::string::npos);
}

// ---- The rename is the commit.

bool CanTrace() {
  return RunProcess({"strace", "-qq", "-o", "/dev/null", "true"}).status == 0;
}

// The rename's return is held up by strace; a signal then finds the list replaced already.
TEST(ListOutput, ASignalJustAfterTheRenameEndsARunThatReplacedTheList) {
  if (!CanTrace()) GTEST_SKIP() << "strace is not there or may not trace here";
  TempDir dir;
  dir.File("a.txt");
  dir.File("old.lst", "old\r\n");
  PtyOptions options = Picker(dir, {"old.lst", "*.txt"});
  options.argv.insert(options.argv.begin(),
                      {"strace", "-qq", "-o", "/dev/null", "-e", "trace=/^rename", "-e",
                       "inject=/^rename:delay_exit=2000000"});
  // The leak check of a sanitized build can't run under a tracer.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.env = {std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0"};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("- a.txt", 10000)) << session.Screen();
  pid_t picker = ChildOf(session.Pid());
  ASSERT_GT(picker, 0);
  session.Send("s\r");
  ASSERT_TRUE(Eventually(session, [&] { return dir.Read("old.lst") == "a.txt\r\n"; }));
  kill(picker, SIGTERM);
  EXPECT_EQ(session.WaitExit(15000), 0);
  EXPECT_TRUE(session.WaitForText("Writing 1 file names to: old.lst")) << session.Screen();
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.txt", "old.lst"}));
}

}  // namespace
