// Writing and reading lists in a real terminal: FIFOs that wait, signals meanwhile, full
// devices, file-size limits and line ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "picker_options.h"
#include "tests/support/error_text.h"
#include "tests/support/eventually.h"
#include "tests/support/facilities.h"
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
    ASSERT_TRUE(Eventually(*session, [&] { return BlockedInOpen(session->pid()); }))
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
      done = n == 0 && !BlockedInOpen(session->pid()) &&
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
  if ((session->Termios().c_lflag & ISIG) == 0)
    GTEST_SKIP() << "the console does not yet give the keyboard back while the list is written";
  std::size_t before = session->Output().size();
  session->Send("\003");
  EXPECT_EQ(session->WaitExit(), 130);
  EXPECT_EQ(session->Output().find("Writing", before), std::string::npos);
  EXPECT_EQ(session->Output().find("Could not open", before), std::string::npos);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.txt", "b.txt", "fifo"}));
  EXPECT_TRUE(SameTermios(StartingModes(), session->Termios()));
}

struct Interruption {
  std::string name;
  std::function<void(PtySession&)> act;
};

class FifoWaits : public FifoOutput, public ::testing::WithParamInterface<Interruption> {};

TEST_P(FifoWaits, GoOnAndTheListArrivesWhole) {
  GetParam().act(*session);
  EXPECT_TRUE(Eventually(*session, [&] { return BlockedInOpen(session->pid()); }));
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
                                     Eventually(s, [&] { return Stopped(s.pid()); });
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
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(session.pid()); }));
  session.Resize(30, 90);
  session.Signal(SIGCONT);
  // Back in the open once both signals are taken: until then it may be on its way out of it.
  ASSERT_TRUE(Eventually(
      session, [&] { return !SignalPending(session.pid()) && BlockedInOpen(session.pid()); }));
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
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInRead(session.pid()); }));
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

INSTANTIATE_TEST_SUITE_P(Ends, TypedLists,
                         ::testing::Values(TypedCase{"CtrlZSentWithEnter",
                                                     "alpha\rlast\x1a\rnever\r"},
                                           TypedCase{"CtrlDOnItsOwnLine", "alpha\rlast\r\x04"},
                                           TypedCase{"CtrlDAfterALine", "alpha\rlast\x04\x04"}),
                         [](const auto& row) { return row.param.name; });

}  // namespace
