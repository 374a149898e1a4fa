// The terminal given back at every way out: signals in every phase of a run, resizes,
// stops and continues, the released keyboard and the line-drawing set, in a pseudo-terminal
// read through libvterm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "picker_in_pty.h"
#include "tests/support/eventually.h"
#include "tests/support/facilities.h"
#include "tests/support/help_line.h"
#include "tests/support/process_state.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unique_fd.h"

namespace {

const std::string kDown = "\033[B";

// The last scroll-region sequence sent ("" if none): what the terminal is left with.
std::string LastRegion(const std::string& output) {
  std::string last;
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && output[end] == 'r') last = output.substr(at, end - at + 1);
  }
  return last;
}

// The last scroll region the terminal got is the whole screen, once what was sent is read.
bool RegionReset(PtySession& session) {
  return session.WaitFor([&] { return LastRegion(session.Output()) == "\x1b[r"; });
}

// The picker under a shell that goes on after it, with `after`; the shell ends with the
// picker's status.
PtyOptions PickerThen(const TempDir& dir, const std::string& after, std::vector<std::string> args) {
  PtyOptions options = Picker(dir, {});
  options.argv = {"/bin/sh", "-c", "\"$0\" \"$@\"; s=$?; " + after + "; exit $s", SKIMBLER_PATH};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  return options;
}

bool SelectionShown(PtySession& session) {
  return session.WaitForText(kHelpLine) && session.WaitFor([&] {
    return session.CursorRow() == 2 && session.Row(2).find(NumberedName(1)) != std::string::npos;
  });
}

// ---- Every ending signal in every phase of a run.

struct Phase {
  const char* Label;
  // Makes the files, starts the picker and brings it to the phase.
  std::function<bool(const TempDir&, std::optional<PtySession>&)> Reach;
  std::string Region;  // the last scroll region sent by then
  bool WaitsInACall;   // reached once the picker is seen waiting in an open
};

const Phase kPhases[] = {
    {"Collecting",
     [](const TempDir& dir, std::optional<PtySession>& session) {
       dir.Fifo("names.fifo");
       session.emplace(Picker(dir, {"out.lst", "-i", "names.fifo"}));
       return Eventually(*session, [&] { return BlockedInOpen(session->Pid()); });
     },
     "", true},
    {"TruncationReport",
     [](const TempDir& dir, std::optional<PtySession>& session) {
       dir.Numbered(1300);
       session.emplace(Picker(dir, {"out.lst"}));
       return session->WaitForText("CR to continue", 20000);
     },
     "", false},
    {"Selection",
     [](const TempDir& dir, std::optional<PtySession>& session) {
       dir.Numbered(30);
       session.emplace(Picker(dir, {"out.lst"}));
       if (!SelectionShown(*session)) return false;
       session->Send("ss");
       return session->WaitFor([&] { return session->CursorRow() == 4; });
     },
     "\x1b[r", false},
    {"WritingToAFifo",
     [](const TempDir& dir, std::optional<PtySession>& session) {
       dir.Numbered(3);
       dir.Fifo("out.fifo");
       session.emplace(Picker(dir, {"out.fifo"}));
       if (!SelectionShown(*session)) return false;
       session->Send("s\r");
       return Eventually(*session, [&] { return BlockedInOpen(session->Pid()); });
     },
     "\x1b[r", true},
};

struct Ending {
  const char* Label;
  int Signal;
  int Status;
};

const Ending kEndings[] = {
    {"Int", SIGINT, 130},   {"Term", SIGTERM, 143},           {"Hup", SIGHUP, 129},
    {"Quit", SIGQUIT, 131}, {"Usr1", SIGUSR1, 128 + SIGUSR1}, {"Alrm", SIGALRM, 142},
};

class SignalsByPhase : public ::testing::TestWithParam<std::tuple<Phase, Ending>> {};

TEST_P(SignalsByPhase, RestoreTheTerminalAndLeaveTheFilesAlone) {
  const auto& [phase, ending] = GetParam();
  if (phase.WaitsInACall) SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  dir.File("out.lst", "keep me\r\n");
  termios before = StartingModes();
  std::optional<PtySession> session;
  ASSERT_TRUE(phase.Reach(dir, session)) << session->Screen();
  std::vector<std::string> files = dir.Entries();
  session->Signal(ending.Signal);
  EXPECT_EQ(session->WaitExit(), ending.Status);
  EXPECT_TRUE(SameTermios(before, session->Termios()));
  EXPECT_EQ(LastRegion(session->Output()), phase.Region) << "the whole screen scrolls";
  EXPECT_EQ(dir.Read("out.lst"), "keep me\r\n");
  EXPECT_EQ(dir.Entries(), files) << "no list file made";
}

INSTANTIATE_TEST_SUITE_P(Endings, SignalsByPhase,
                         ::testing::Combine(::testing::ValuesIn(kPhases),
                                            ::testing::ValuesIn(kEndings)),
                         [](const ::testing::TestParamInfo<std::tuple<Phase, Ending>>& row) {
                           return std::string(std::get<0>(row.param).Label) + "_" +
                                  std::get<1>(row.param).Label;
                         });

// A signal the caller ignored (nohup, a shell's trap '') stays ignored: it neither ends the
// run nor stops it, and the keys still work.
TEST(IgnoredSignals, StayIgnoredAndTheRunGoesOn) {
  TempDir dir;
  dir.Numbered(3);
  PtyOptions options = Picker(dir, {"out.lst"});
  options.argv.insert(options.argv.begin(),
                      {"/bin/sh", "-c", "trap '' HUP USR1 QUIT TSTP; exec \"$0\" \"$@\""});
  PtySession session(options);
  ASSERT_TRUE(SelectionShown(session)) << session.Screen();
  for (int signal_number : {SIGHUP, SIGUSR1, SIGQUIT, SIGTSTP}) session.Signal(signal_number);
  session.Send("s");
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Row(2).find("s " + NumberedName(1)) != std::string::npos;
  })) << session.Screen();
  session.Send("\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), NumberedName(1) + "\r\n");
}

// ---- The restore as a shell sees it: what it prints next scrolls the whole screen.

TEST(RestoreUnderAShell, LinesAfterASignalScrollTheWholeScreen) {
  for (int signal_number : {SIGQUIT, SIGUSR1}) {
    TempDir dir;
    dir.Numbered(30);
    PtySession session(PickerThen(dir, "seq 1 40", {"out.lst"}));
    ASSERT_TRUE(SelectionShown(session)) << session.Screen();
    pid_t picker = ChildOf(session.Pid());
    ASSERT_GT(picker, 0);
    kill(picker, signal_number);
    EXPECT_EQ(session.WaitExit(), 128 + signal_number);
    EXPECT_EQ(session.Row(1), "17") << session.Screen();
    EXPECT_EQ(session.Row(24), "40");
    EXPECT_TRUE(SameTermios(StartingModes(), session.Termios()));
  }
}

TEST(RestoreUnderAShell, AResizeNotYetDrawnStillGetsTheWholeNewScreen) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  dir.Numbered(3);
  dir.Fifo("out.fifo");
  PtySession session(PickerThen(dir, "seq 1 60", {"out.fifo"}));
  ASSERT_TRUE(SelectionShown(session)) << session.Screen();
  pid_t picker = ChildOf(session.Pid());
  session.Send("s\r");
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(picker); }));
  // Blocked in the open, the picker draws nothing for the new size.
  session.Resize(50, 100);
  kill(picker, SIGINT);
  EXPECT_EQ(session.WaitExit(), 130);
  EXPECT_EQ(session.Row(49), "60") << session.Screen();
  EXPECT_EQ(session.Row(1), "12");
  EXPECT_TRUE(SameTermios(StartingModes(), session.Termios()));
}

TEST(RestoreUnderAShell, ANoughtByNoughtSizeReportLeavesNoRegion) {
  TempDir dir;
  dir.Numbered(30);
  PtyOptions options = PickerThen(dir, "seq 1 40", {"out.lst"});
  options.argv[2] = "stty rows 0 cols 0; " + options.argv[2];
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(kHelpLine)) << session.Screen();
  session.Send("\033");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(24), "40") << session.Screen();
  EXPECT_EQ(session.Row(1), "17");
}

// ---- Fault signals: the terminal first, then the signal's own course.

TEST(FaultSignals, RestoreTheTerminalAndStillEndByTheSignal) {
#if defined(__SANITIZE_ADDRESS__)
  const int segv_status = 1;  // the sanitizer's report of the signal
#else
  const int segv_status = 128 + SIGSEGV;
#endif
  for (auto [signal_number, status] :
       {std::pair{SIGSEGV, segv_status}, std::pair{SIGABRT, 128 + SIGABRT}}) {
    TempDir dir;
    dir.Numbered(30);
    dir.File("out.lst", "keep me\r\n");
    PtyOptions options = Picker(dir, {"out.lst"});
    options.env = {"ASAN_OPTIONS=disable_coredump=1"};
    PtySession session(options);
    ASSERT_TRUE(SelectionShown(session)) << session.Screen();
    session.Signal(signal_number);
    EXPECT_EQ(session.WaitExit(), status) << signal_number;
    EXPECT_TRUE(SameTermios(StartingModes(), session.Termios())) << signal_number;
    EXPECT_EQ(LastRegion(session.Output()), "\x1b[r");
    EXPECT_EQ(dir.Read("out.lst"), "keep me\r\n");
  }
}

// ---- An interrupted open is carried on.

TEST(InterruptedOpens, AResizeAndAContinueWhileTheListIsOpenedAreNoFailure) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  dir.Fifo("names.fifo");
  PtySession session(Picker(dir, {"out.lst", "-i", "names.fifo"}));
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(session.Pid()); }));
  session.Resize(30, 90);
  session.Signal(SIGCONT);
  int fd = -1;
  ASSERT_TRUE(Eventually(session, [&] {
    fd = open(dir.At("names.fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0;
  })) << "the picker still waits for the list";
  ASSERT_EQ(write(fd, "beta\r\nalpha\r\n", 13), 13);
  close(fd);
  ASSERT_TRUE(session.WaitForText("- alpha")) << session.Screen();
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), "alpha\r\n");
}

TEST(InterruptedOpens, AResizeAndAContinueWhileTheOutputIsOpenedAreNoFailure) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  dir.Numbered(3);
  dir.Fifo("out.fifo");
  PtySession session(Picker(dir, {"out.fifo"}));
  ASSERT_TRUE(SelectionShown(session)) << session.Screen();
  session.Send("s\r");
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(session.Pid()); }));
  session.Resize(30, 90);
  session.Signal(SIGCONT);
  int reader = open(dir.At("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(session.WaitExit(), 0);
  char text[64] = {};
  ssize_t got = read(reader, text, sizeof text);
  close(reader);
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
            NumberedName(1) + "\n");  // LF: a FIFO
}

// ---- Stops and continues under a shell with job control.

enum class StopOrder {
  PickerAlone,  // kill -TSTP to the picker
  WholeJob,     // kill -TSTP to the job's process group
  ShellFirst,   // the job's shell stops, its shell takes the terminal, then the picker stops
};

struct StopCase {
  const char* Label;
  bool InSubshell;  // the picker runs in `sh -c '...; echo done'`
  StopOrder Order;
  int Signal = SIGTSTP;  // the stop sent from outside
};

class Stops : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stops, RestoreThenTakeTheTerminalBackAndRedrawOnce) {
  TempDir dir;
  dir.Numbered(30);
  PtyOptions options = Picker(dir, {});
  std::string job =
      GetParam().InSubshell ? "sh -c '\"$0\" \"$@\"; echo done' \"$0\" \"$@\"" : "\"$0\" \"$@\"";
  options.argv = {"/bin/sh", "-c", "set -m\n" + job + "\necho stopped\nread line\nfg\necho after",
                  SKIMBLER_PATH, "out.lst"};
  PtySession session(options);
  termios before = StartingModes();
  ASSERT_TRUE(SelectionShown(session)) << session.Screen();
  pid_t job_leader = ChildOf(session.Pid());
  pid_t picker = GetParam().InSubshell ? ChildOf(job_leader) : job_leader;
  ASSERT_GT(picker, 0);
  if (GetParam().Order == StopOrder::ShellFirst) {
    kill(job_leader, SIGTSTP);
    ASSERT_TRUE(session.WaitForText("stopped")) << session.Screen();
    // From the background the picker restores the terminal without stopping on it.
    kill(picker, GetParam().Signal);
    ASSERT_TRUE(Eventually(session, [&] { return Stopped(picker); }));
  } else {
    kill(GetParam().Order == StopOrder::WholeJob ? -job_leader : picker, GetParam().Signal);
    ASSERT_TRUE(session.WaitForText("stopped")) << session.Screen();
    ASSERT_TRUE(Eventually(session, [&] { return Stopped(picker); }));
  }
  // Stopped, whichever process stopped first, it has given the terminal back.
  EXPECT_TRUE(SameTermios(before, session.Termios()));
  EXPECT_TRUE(RegionReset(session)) << "the whole screen scrolls";
  session.Send("\n");
  // The redraw clears what the shell wrote.
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Screen().find("stopped") == std::string::npos && session.Row(24) == kHelpLine &&
           session.Row(3).find(NumberedName(2)) != std::string::npos;
  })) << session.Screen();
  EXPECT_EQ(session.Termios().c_lflag & ICANON, 0u);
  session.Send(kDown);
  EXPECT_TRUE(session.WaitFor([&] { return session.CursorRow() == 3; })) << "keys are taken";
  EXPECT_FALSE(Stopped(picker)) << "not stopped again";
  session.Send("\033");
  ASSERT_TRUE(session.WaitForText("after")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, Stops,
    ::testing::Values(StopCase{"Process", false, StopOrder::PickerAlone},
                      StopCase{"ProcessAsItsJob", false, StopOrder::WholeJob},
                      StopCase{"WholeJobOfASubshell", true, StopOrder::WholeJob},
                      StopCase{"PickerAfterItsShell", true, StopOrder::ShellFirst},
                      StopCase{"TtinToTheProcess", false, StopOrder::PickerAlone, SIGTTIN},
                      StopCase{"TtouToTheProcess", false, StopOrder::PickerAlone, SIGTTOU},
                      StopCase{"TtinAfterItsShell", true, StopOrder::ShellFirst, SIGTTIN}),
    [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.Label); });

// A whole job stopped at once, its shell inside it between the picker and the job's shell:
// the outer shell may take the terminal before the picker's stop has given it back, so it
// is tried again and again.
struct SubshellCase {
  const char* Label;
  std::string Job;  // runs "$0" "$@"
};

class StopsOfAWholeJob : public ::testing::TestWithParam<SubshellCase> {};

TEST_P(StopsOfAWholeJob, AlwaysLeaveTheTerminalAsItWasAndComeBack) {
  SKIP_UNLESS_COMMAND("taskset");
  constexpr int kTries = 25;
  termios before = StartingModes();
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    TempDir dir;
    dir.Numbered(30);
    PtyOptions options = Picker(dir, {});
    // On one processor the shells and the picker take turns, and the order of their stops
    // varies from try to try.
    options.argv = {
        "taskset",     "-c",
        "0",           "/bin/sh",
        "-c",          "set -m\n" + GetParam().Job + "\necho stopped\nread line\nfg\necho after",
        SKIMBLER_PATH, "out.lst"};
    PtySession session(options);
    ASSERT_TRUE(SelectionShown(session)) << session.Screen();
    pid_t job = ChildOf(session.Pid());
    pid_t picker = ChildOf(job);
    ASSERT_GT(picker, 0);
    kill(-job, SIGTSTP);
    ASSERT_TRUE(session.WaitForText("stopped")) << session.Screen();
    ASSERT_TRUE(Eventually(session, [&] { return Stopped(picker); }));
    ASSERT_TRUE(SameTermios(before, session.Termios())) << "try " << attempt;
    ASSERT_TRUE(RegionReset(session)) << "try " << attempt;
    session.Send("\n");
    ASSERT_TRUE(session.WaitFor([&] { return session.Row(24) == kHelpLine; })) << session.Screen();
    session.Send("\033");
    ASSERT_TRUE(session.WaitForText("after")) << session.Screen();
    ASSERT_EQ(session.WaitExit(), 0);
    ASSERT_TRUE(SameTermios(before, session.Termios())) << "try " << attempt;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Subshells, StopsOfAWholeJob,
    ::testing::Values(SubshellCase{"ShellCommand", "sh -c '\"$0\" \"$@\"; true' \"$0\" \"$@\""},
                      SubshellCase{"Parentheses", "( \"$0\" \"$@\"; true )"}),
    [](const ::testing::TestParamInfo<SubshellCase>& row) { return std::string(row.param.Label); });

// `bg` continues the stopped picker without the terminal; its next read stops it again
// (SIGTTIN), and `fg` must bring the screen back at once, with no key.
class BackgroundThenForeground : public ::testing::TestWithParam<const char*> {};

TEST_P(BackgroundThenForeground, RedrawsAtOnceAndTakesKeys) {
  TempDir dir;
  dir.Numbered(30);
  dir.Fifo("go.fifo");
  PtyOptions options = Picker(dir, {});
  // The shell waits on the FIFO while the typed line is the picker's alone to read.
  options.argv = {GetParam(), "-c",
                  "set -m\n\"$0\" \"$@\"\necho stopped\nbg\nread go < go.fifo\nread line\nfg\n"
                  "echo after",
                  SKIMBLER_PATH, "out.lst"};
  PtySession session(options);
  termios before = StartingModes();
  ASSERT_TRUE(SelectionShown(session)) << session.Screen();
  pid_t picker = ChildOf(session.Pid());
  ASSERT_GT(picker, 0);
  kill(picker, SIGTSTP);
  ASSERT_TRUE(session.WaitForText("stopped")) << session.Screen();
  // A writer's open succeeds once the shell, past bg, has the FIFO open to read from it.
  int fd = -1;
  ASSERT_TRUE(Eventually(session, [&] {
    fd = open(dir.At("go.fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0;
  })) << "the shell ran bg and waits";
  session.Send("x\n");
  ASSERT_TRUE(Eventually(session, [&] { return Stopped(picker); }))
      << "a read from the background stops the picker";
  ASSERT_EQ(write(fd, "go\n", 3), 3);
  close(fd);
  EXPECT_TRUE(session.WaitFor([&] {
    return session.Screen().find("stopped") == std::string::npos && session.Row(24) == kHelpLine &&
           session.Row(3).find(NumberedName(2)) != std::string::npos;
  })) << session.Screen();
  EXPECT_EQ(session.Termios().c_lflag & (ICANON | ECHO), 0u);
  session.Send(kDown);
  EXPECT_TRUE(session.WaitFor([&] { return session.CursorRow() == 3; })) << "keys are taken";
  session.Send("\033");
  ASSERT_TRUE(session.WaitForText("after")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
}

INSTANTIATE_TEST_SUITE_P(Shells, BackgroundThenForeground, ::testing::Values("sh", "bash"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                           return std::string(row.param);
                         });

// ---- Once the screen is closed (after Enter), no way out moves the cursor: a terminal that
// grows may have pulled its scrollback in above the rows, and the shell goes on from there.

struct ClosedCase {
  const char* Label;
  int Signal;
  int Rows, Columns;  // the size after Enter
};

class ClosedScreen : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedScreen, AWayOutLeavesTheCursorWhereItStands) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  dir.Numbered(3);
  dir.Fifo("out.fifo");
  termios before = StartingModes();
  PtySession session(Picker(dir, {"out.fifo"}));
  ASSERT_TRUE(SelectionShown(session)) << session.Screen();
  session.Send("s\r");
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(session.Pid()); }));
  // Everything sent before the open has been read: the cursor stands on the cleared row 24.
  ASSERT_TRUE(session.WaitFor([&] { return session.CursorRow() == 24; })) << session.Screen();
  session.Resize(GetParam().Rows, GetParam().Columns);
  int row = session.CursorRow(), column = session.CursorColumn();
  session.Signal(GetParam().Signal);
  EXPECT_EQ(session.WaitExit(), 128 + GetParam().Signal);
  EXPECT_EQ(session.CursorRow(), row);
  EXPECT_EQ(session.CursorColumn(), column);
  EXPECT_EQ(LastRegion(session.Output()), "\x1b[r") << "no region left";
  EXPECT_TRUE(SameTermios(before, session.Termios()));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ClosedScreen,
                         ::testing::Values(ClosedCase{"IntSameSize", SIGINT, 25, 80},
                                           ClosedCase{"IntGrown", SIGINT, 50, 100},
                                           ClosedCase{"TermGrown", SIGTERM, 50, 100},
                                           ClosedCase{"HupShrunk", SIGHUP, 20, 60}),
                         [](const ::testing::TestParamInfo<ClosedCase>& row) {
                           return std::string(row.param.Label);
                         });

// A reader that takes no bytes, and the end that makes the write fail.
struct GoneReader {
  const char* Label;
  // Makes the output in dir, gives its name and, once the picker opens it, the reader's
  // descriptor (-1: none could be had).
  std::function<std::string(const TempDir&)> Output;
  std::function<int(const TempDir&, PtySession&)> Reader;
  int Status;
  // The rows of the final screen, the cursor on the row below them.
  int FinalRows;
};

const GoneReader kGoneReaders[] = {
    // The list for a FIFO goes out once the screen is closed, below its report.
    {"Fifo",
     [](const TempDir& dir) {
       dir.Fifo("out.fifo");
       return std::string("out.fifo");
     },
     [](const TempDir& dir, PtySession& session) {
       if (!Eventually(session, [&] { return BlockedInOpen(session.Pid()); })) return -1;
       return open(dir.At("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
     },
     EPIPE, 24},
    // Another terminal is written while the screen waits, its report not yet drawn.
    {"AnotherTerminal",
     [](const TempDir& dir) {
       int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
       if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return std::string();
       std::string name = ptsname(master);
       dir.File("master", std::to_string(master));
       return name;
     },
     [](const TempDir& dir, PtySession&) { return std::stoi(dir.Read("master")); }, EIO, 23},
};

void PrintTo(const GoneReader& reader, std::ostream* out) {
  *out << reader.Label;
}

class ClosedScreenFailure : public ::testing::TestWithParam<GoneReader> {};

// The same for a failed write: a reader of the list that goes away after the terminal grew
// leaves the final screen where the resize put it, and the report follows on the row below.
TEST_P(ClosedScreenFailure, AReaderGoneAfterTheTerminalGrewLeavesTheFinalScreenWhereItIs) {
  SKIP_UNLESS_CALLS_VISIBLE();
  // More than a pipe or a terminal holds, so that the write waits for the reader.
  constexpr int kNames = 1000;
  TempDir dir;
  for (int i = 1; i <= kNames; ++i) dir.File(NumberedName(i) + std::string(100, 'x') + ".txt", "");
  std::string output = GetParam().Output(dir);
  ASSERT_FALSE(output.empty());
  termios before = StartingModes();
  PtySession session(Picker(dir, {output}));
  ASSERT_TRUE(session.WaitForText(kHelpLine)) << session.Screen();
  session.Send(std::string(kNames, 's') + "\r");
  int reader = GetParam().Reader(dir, session);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(Eventually(session, [&] { return BlockedIn(session.Pid(), SYS_write); }));
  int below = GetParam().FinalRows + 1;
  ASSERT_TRUE(session.WaitFor([&] {
    return session.CursorRow() == below && session.CursorColumn() == 1 &&
           session.Row(22).find(NumberedName(kNames)) != std::string::npos;
  })) << session.Screen();
  session.Resize(40, 80);
  std::vector<std::string> rows;
  for (int row = 1; row < below; ++row) rows.push_back(session.Row(row));
  std::size_t sent = session.Output().size();
  close(reader);
  EXPECT_EQ(session.WaitExit(), GetParam().Status);
  EXPECT_EQ(session.Output().find("\x1b[2J", sent), std::string::npos) << "no repaint";
  for (int row = 1; row < below; ++row)
    EXPECT_EQ(session.Row(row), rows[static_cast<std::size_t>(row - 1)]) << row;
  EXPECT_EQ(session.Row(below).rfind(
                "skimbler: runtime error " + std::to_string(GetParam().Status) + ": ", 0),
            0u)
      << session.Screen();
  EXPECT_EQ(LastRegion(session.Output()), "\x1b[r") << "no region left";
  EXPECT_TRUE(SameTermios(before, session.Termios()));
}

INSTANTIATE_TEST_SUITE_P(Outputs, ClosedScreenFailure, ::testing::ValuesIn(kGoneReaders),
                         [](const ::testing::TestParamInfo<GoneReader>& row) {
                           return std::string(row.param.Label);
                         });

// ---- The line-drawing set where the locale can't show the frame.

TEST(LineDrawing, WithLangCTheFrameIsDrawnInLinesOnATerminalThatNeedsItEnabled) {
  for (const char* term : {"screen", "xterm-256color"}) {
    TempDir dir;
    dir.Numbered(30);
    PtyOptions options = Picker(dir, {"out.lst"});
    options.env = {"LANG=C", std::string("TERM=") + term};
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText(kHelpLine)) << term << "\n" << session.Screen();
    ASSERT_TRUE(session.WaitFor([&] { return session.Row(23).size() > 3; }));
    EXPECT_EQ(session.Row(1).substr(0, 6), "\u250c\u2500") << term << "\n" << session.Screen();
    EXPECT_EQ(session.Row(2).substr(0, 3), "\u2502") << term;
    EXPECT_EQ(session.Row(23).substr(0, 3), "\u2514") << term;
    session.Send("\033");
    EXPECT_EQ(session.WaitExit(), 0);
  }
}

// ---- The character set a program before left on.

struct LeftSetCase {
  const char* Label;
  std::vector<std::string> Args;
  std::string Shown;  // a text that must show as letters
};

class LeftCharacterSet : public ::testing::TestWithParam<LeftSetCase> {};

// As a cat of a binary file leaves it: G1 the line-drawing set, shifted out.
TEST_P(LeftCharacterSet, NamesAndTextsStillShowAsLetters) {
  TempDir dir;
  dir.Numbered(30);
  PtyOptions options = Picker(dir, {});
  options.argv = {"/bin/sh", "-c", "printf '\\033)0\\016'; exec \"$0\" \"$@\"", SKIMBLER_PATH};
  options.argv.insert(options.argv.end(), GetParam().Args.begin(), GetParam().Args.end());
  PtySession session(options);
  EXPECT_TRUE(session.WaitForText(GetParam().Shown)) << session.Screen();
  session.Send("\033");
  EXPECT_EQ(session.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LeftCharacterSet,
    ::testing::Values(LeftSetCase{"SelectionScreen", {"out.lst"}, "- " + NumberedName(1)},
                      LeftSetCase{"HelpLine", {"out.lst"}, kHelpLine},
                      LeftSetCase{"UsageText", {"?"}, "Skimbler [-filename] [masks]"}),
    [](const ::testing::TestParamInfo<LeftSetCase>& row) { return std::string(row.param.Label); });

// ---- A list typed at the terminal (needs the list reader to hold TypedListModes).

TEST(TypedList, CtrlZSentWithEnterEndsTheListAndCtrlCBreaks) {
  TempDir dir;
  termios before = StartingModes();
  {
    PtySession session(Picker(dir, {"o.lst", "-i", "con"}));
    ASSERT_TRUE(Eventually(session, [&] {
      return (session.Termios().c_cc[VSUSP]) == _POSIX_VDISABLE;
    })) << "Ctrl-Z is no stop while the list is typed";
    session.Send("beta\ralpha\r\x1a\r");
    ASSERT_TRUE(session.WaitForText("- alpha")) << session.Screen();
    EXPECT_TRUE(session.WaitForText("- beta"));
    session.Send("s\r");
    EXPECT_EQ(session.WaitExit(), 0);
    EXPECT_EQ(dir.Read("o.lst"), "alpha\r\n");
    EXPECT_TRUE(SameTermios(before, session.Termios()));
  }
  {
    PtySession session(Picker(dir, {"o.lst", "-i", "con"}));
    ASSERT_TRUE(
        Eventually(session, [&] { return (session.Termios().c_cc[VSUSP]) == _POSIX_VDISABLE; }));
    session.Send("gamma\r\x03");
    EXPECT_EQ(session.WaitExit(), 130);
    EXPECT_TRUE(SameTermios(before, session.Termios()));
    EXPECT_EQ(dir.Read("o.lst"), "alpha\r\n");
  }
}

// ---- The caller's modes: a shell's line editor running a key binding leaves CR unread as
// a line end, and may leave canonical input and echo off. Every wait for a key or a typed
// line works in them, and they come back.

// The modes a shell leaves after `stty modes`.
termios CallerModes(const std::string& modes) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", "stty " + modes};
  PtySession shell(options);
  shell.WaitExit();
  return shell.Termios();
}

struct Wait {
  const char* Label;
  std::vector<std::string> Args;
  // Makes the files, then goes through the wait with Enter and ends the run orderly.
  std::function<void(const TempDir&)> Files;
  std::function<void(PtySession&)> Through;
  std::string List;  // what out.lst holds after
};

const Wait kWaits[] = {
    {"CrToContinue",
     {"out.lst"},
     [](const TempDir& dir) { dir.Numbered(1300); },
     [](PtySession& session) {
       ASSERT_TRUE(session.WaitForText("CR to continue", 20000)) << session.Screen();
       // Enter is typed into the wait's modes, as the typed list's below.
       ASSERT_TRUE(Eventually(session, [&] { return (session.Termios().c_iflag & ICRNL) != 0; }));
       session.Send("\r");
       ASSERT_TRUE(SelectionShown(session)) << session.Screen();
       session.Send("s\r");
     },
     NumberedName(1) + "\r\n"},
    {"TypedList",
     {"out.lst", "-i", "con"},
     [](const TempDir&) {},
     [](PtySession& session) {
       ASSERT_TRUE(
           Eventually(session, [&] { return (session.Termios().c_cc[VSUSP]) == _POSIX_VDISABLE; }));
       session.Send("beta\ralpha\r\x1a\r");
       ASSERT_TRUE(session.WaitForText("- alpha")) << session.Screen();
       session.Send("s\r");
     },
     "alpha\r\n"},
    {"SelectionScreen",
     {"out.lst"},
     [](const TempDir& dir) { dir.Numbered(30); },
     [](PtySession& session) {
       ASSERT_TRUE(SelectionShown(session)) << session.Screen();
       session.Send("s\r");
     },
     NumberedName(1) + "\r\n"},
};

void PrintTo(const Wait& wait, std::ostream* out) {
  *out << wait.Label;
}

class CallersModes : public ::testing::TestWithParam<std::tuple<const char*, Wait>> {};

TEST_P(CallersModes, EnterIsEnterAndTheModesComeBack) {
  const auto& [modes, wait] = GetParam();
  termios caller = CallerModes(modes);
  ASSERT_EQ(caller.c_iflag & ICRNL, 0u);
  TempDir dir;
  wait.Files(dir);
  PtyOptions options = Picker(dir, {});
  options.argv = {"/bin/sh", "-c", std::string("stty ") + modes + "; exec \"$0\" \"$@\"",
                  SKIMBLER_PATH};
  options.argv.insert(options.argv.end(), wait.Args.begin(), wait.Args.end());
  PtySession session(options);
  wait.Through(session);
  EXPECT_EQ(session.WaitExit(), 0) << session.Screen();
  EXPECT_EQ(dir.Read("out.lst"), wait.List);
  EXPECT_TRUE(SameTermios(caller, session.Termios())) << "the caller's modes, as stty -g reads";
}

INSTANTIATE_TEST_SUITE_P(Waits, CallersModes,
                         ::testing::Combine(::testing::Values("-icrnl", "-icrnl -icanon",
                                                              "-icrnl -echo"),
                                            ::testing::ValuesIn(kWaits)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, Wait>>& row) {
                           std::string modes;
                           for (const char* c = std::get<0>(row.param); *c != '\0'; ++c)
                             if (std::isalpha(static_cast<unsigned char>(*c))) modes += *c;
                           return modes + "_" + std::get<1>(row.param).Label;
                         });

// ---- bg, then fg: the picker continued into the background reads the terminal at once and
// stops (SIGTTIN), so the shell's fg continues it and the screen comes back with no key, every
// time. Nothing is drawn while it is in the background, whatever signals come.

// The picker under a shell with job control: stopped from outside, continued by bg, then
// brought back by fg once the test writes to go.fifo.
PtyOptions BackgroundedPicker(const TempDir& dir, const char* shell) {
  PtyOptions options = Picker(dir, {});
  options.argv = {shell, "-c",
                  "set -m\n\"$0\" \"$@\"\necho stopped\nbg\nread go < go.fifo\necho back\nfg\n"
                  "echo after",
                  SKIMBLER_PATH, "out.lst"};
  return options;
}

// The FIFO's writing end, once the shell, past bg, has it open to read from it (a writer's
// open succeeds from then on); -1 if that never came.
int FifoWriter(PtySession& session, const std::string& path) {
  int fd = -1;
  Eventually(session, [&] {
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0;
  });
  return fd;
}

// bound_ms, against a hang only, counts from before a pause the shell makes.
bool ScreenBack(PtySession& session, int bound_ms = 5000) {
  return session.WaitFor(
      [&] {
        return session.Screen().find("stopped") == std::string::npos &&
               session.Row(24) == kHelpLine &&
               session.Row(3).find(NumberedName(2)) != std::string::npos;
      },
      bound_ms);
}

// The picker on its screen, stopped, and the shell past bg waiting on go.fifo: the picker's
// id and the FIFO's writing end.
::testing::AssertionResult StoppedThenBg(PtySession& session, const TempDir& dir, pid_t& picker,
                                         UniqueFd& go) {
  if (!SelectionShown(session)) return ::testing::AssertionFailure() << session.Screen();
  picker = ChildOf(session.Pid());
  if (picker <= 0) return ::testing::AssertionFailure() << "no picker under the shell";
  kill(picker, SIGTSTP);
  if (!session.WaitForText("stopped")) return ::testing::AssertionFailure() << session.Screen();
  go.Reset(FifoWriter(session, dir.At("go.fifo")));
  if (go.get() < 0) return ::testing::AssertionFailure() << "the shell ran bg and waits";
  return ::testing::AssertionSuccess();
}

class BackgroundedWithoutAKey : public ::testing::TestWithParam<const char*> {};

TEST_P(BackgroundedWithoutAKey, StopsAtOnceAndComesBackAtFgEveryTime) {
  constexpr int kTries = 8;
  termios before = StartingModes();
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    TempDir dir;
    dir.Numbered(30);
    dir.Fifo("go.fifo");
    PtySession session(BackgroundedPicker(dir, GetParam()));
    pid_t picker = 0;
    UniqueFd go;
    ASSERT_TRUE(StoppedThenBg(session, dir, picker, go));
    ASSERT_TRUE(Eventually(session, [&] { return Stopped(picker); }))
        << "continued into the background, the picker stops on its read; try " << attempt;
    ASSERT_EQ(write(go.get(), "go\n", 3), 3);
    go.Reset();
    ASSERT_TRUE(ScreenBack(session)) << "try " << attempt << "\n" << session.Screen();
    EXPECT_EQ(session.Termios().c_lflag & (ICANON | ECHO), 0u);
    session.Send(kDown);
    ASSERT_TRUE(session.WaitFor([&] { return session.CursorRow() == 3; })) << "keys are taken";
    session.Send("\033");
    ASSERT_TRUE(session.WaitForText("after")) << session.Screen();
    ASSERT_EQ(session.WaitExit(), 0);
    ASSERT_TRUE(SameTermios(before, session.Termios())) << "try " << attempt;
  }
}

// A resize while in the background: no screen over the shell, no region left; the redraw
// at the new size comes with fg.
TEST_P(BackgroundedWithoutAKey, AResizeInTheBackgroundDrawsNothingUntilFg) {
  TempDir dir;
  dir.Numbered(30);
  dir.Fifo("go.fifo");
  PtySession session(BackgroundedPicker(dir, GetParam()));
  pid_t picker = 0;
  UniqueFd go;
  ASSERT_TRUE(StoppedThenBg(session, dir, picker, go));
  std::size_t before_resize = session.Output().size();
  session.Resize(30, 90);
  kill(picker, SIGWINCH);
  ASSERT_TRUE(Eventually(session, [&] { return Stopped(picker); }));
  ASSERT_EQ(write(go.get(), "go\n", 3), 3);
  go.Reset();
  // The redraw that fg brings may clear the shell's line before the screen is looked at.
  ASSERT_TRUE(session.WaitFor(
      [&] { return session.Output().find("back", before_resize) != std::string::npos; }));
  std::string meanwhile = session.Output().substr(before_resize);
  meanwhile = meanwhile.substr(0, meanwhile.find("back"));
  EXPECT_EQ(meanwhile.find("\x1b["), std::string::npos) << "drawn in the background";
  ASSERT_TRUE(ScreenBack(session)) << session.Screen();
  EXPECT_EQ(session.Row(25), "") << "the 80 by 25 screen at the top-left of 30 rows";
  session.Send("\033");
  ASSERT_TRUE(session.WaitForText("after")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
}

// A resize while the shell has the terminal reaches the shell alone (the terminal's
// foreground): at fg the picker draws for the size the terminal has then.
TEST_P(BackgroundedWithoutAKey, AShrinkSeenOnlyByTheShellIsDrawnAtTheNewSizeAtFg) {
  TempDir dir;
  dir.Numbered(30);
  dir.Fifo("go.fifo");
  PtySession session(BackgroundedPicker(dir, GetParam()));
  pid_t picker = 0;
  UniqueFd go;
  ASSERT_TRUE(StoppedThenBg(session, dir, picker, go));
  ASSERT_TRUE(Eventually(session, [&] { return Stopped(picker); }));
  session.Resize(12, 50);
  ASSERT_EQ(write(go.get(), "go\n", 3), 3);
  go.Reset();
  // 12 rows of 50 columns: the top-left of the screen, the frame's right side out of view.
  const std::string side = "\u2551";
  EXPECT_TRUE(session.WaitFor([&] {
    return session.Row(2).rfind(side + " - " + NumberedName(1), 0) == 0 &&
           session.Row(2).find(side, side.size()) == std::string::npos &&
           session.Row(12).rfind(side, 0) == 0;
  })) << session.Screen();
  session.Send("\033");
  ASSERT_TRUE(session.WaitForText("after")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
}

// As a user types them: bg, a pause, fg. However long the pause, the screen comes back with
// no key; the pause is the user's, the test waits for the screen.
class PauseBeforeFg : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(PauseBeforeFg, TheScreenComesBackEveryTime) {
  constexpr int kTries = 3;
  const auto& [shell, pause] = GetParam();
  termios before = StartingModes();
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    TempDir dir;
    dir.Numbered(30);
    PtyOptions options = Picker(dir, {});
    options.argv = {
        shell, "-c",
        std::string("set -m\n\"$0\" \"$@\"\necho stopped\nbg\nsleep ") + pause + "\nfg\necho after",
        SKIMBLER_PATH, "out.lst"};
    PtySession session(options);
    ASSERT_TRUE(SelectionShown(session)) << session.Screen();
    pid_t picker = ChildOf(session.Pid());
    ASSERT_GT(picker, 0);
    kill(picker, SIGTSTP);
    ASSERT_TRUE(session.WaitForText("stopped")) << session.Screen();
    int bound_ms = 5000 + static_cast<int>(std::stod(pause) * 1000);
    ASSERT_TRUE(ScreenBack(session, bound_ms)) << "try " << attempt << "\n" << session.Screen();
    session.Send(kDown);
    ASSERT_TRUE(session.WaitFor([&] { return session.CursorRow() == 3; })) << "keys are taken";
    session.Send("\033");
    ASSERT_TRUE(session.WaitForText("after")) << session.Screen();
    ASSERT_EQ(session.WaitExit(), 0);
    ASSERT_TRUE(SameTermios(before, session.Termios())) << "try " << attempt;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, PauseBeforeFg,
    ::testing::Combine(::testing::Values("sh", "bash"), ::testing::Values("0.1", "0.3", "1", "2")),
    [](const ::testing::TestParamInfo<std::tuple<const char*, const char*>>& row) {
      std::string pause = std::get<1>(row.param);
      std::replace(pause.begin(), pause.end(), '.', '_');
      return std::string(std::get<0>(row.param)) + "_" + pause + "s";
    });

// Until ready holds or timeout_ms pass, reading nothing of the terminal's output.
bool WithoutReading(const std::function<bool()>& ready, int timeout_ms = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A continue that comes while the stop's handler gives the terminal back (its write waits
// for a reader that has stopped reading) has already been once the handler goes on: the
// picker must not stop after it and wait for another continue that nobody sends.
TEST(StopHandler, AContinueWhileTheTerminalIsGivenBackIsNotLost) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  dir.Numbered(30);
  PtyOptions options = Picker(dir, {});
  options.argv = {"/bin/sh", "-c", "set -m\n\"$0\" \"$@\"\necho \"status $?\"", SKIMBLER_PATH,
                  "out.lst"};
  PtySession session(options);
  ASSERT_TRUE(SelectionShown(session)) << session.Screen();
  pid_t picker = ChildOf(session.Pid());
  ASSERT_GT(picker, 0);
  // Redraws at one size and another, unread, until the terminal holds no more.
  int resizes = 0;
  ASSERT_TRUE(WithoutReading(
      [&] {
        session.Resize(++resizes % 2 == 0 ? 25 : 24, 80);
        return WithoutReading([&] { return BlockedIn(picker, SYS_write); }, 20);
      },
      30000))
      << "the picker's writes never waited";
  kill(picker, SIGTSTP);
  ASSERT_TRUE(WithoutReading([&] {
    // The main flow holds SIGCONT around its writes too; the stop only in its handler.
    return HoldsSignal(picker, SIGTSTP) && !SignalPending(picker) &&
           (BlockedIn(picker, SYS_write) || BlockedIn(picker, SYS_ioctl));
  })) << "the stop's handler gives the terminal back and waits";
  kill(picker, SIGCONT);
  ASSERT_TRUE(WithoutReading([&] { return SignalPending(picker); }));
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Screen().find("status") != std::string::npos ||
           (session.Row(24) == kHelpLine &&
            session.Row(3).find(NumberedName(2)) != std::string::npos);
  })) << session.Screen();
  EXPECT_EQ(session.Screen().find("status"), std::string::npos) << "stopped after the continue";
  session.Send("\033");
  ASSERT_TRUE(session.WaitForText("status 0")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
}

// Stopped while the list is written (the screen closed), then a resize only the shell saw:
// the screen drawn for the old size would scatter over the shell's lines, so fg draws none.
TEST(ClosedScreenStopped, AContinueAtAnotherSizeDrawsNoScreenOverTheShell) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  dir.Numbered(3);
  dir.Fifo("out.fifo");
  dir.Fifo("go.fifo");
  PtyOptions options = Picker(dir, {});
  options.argv = {"sh", "-c",
                  "set -m\n\"$0\" \"$@\"\necho stopped\nread go < go.fifo\necho back\nfg\n"
                  "echo after",
                  SKIMBLER_PATH, "out.fifo"};
  PtySession session(options);
  ASSERT_TRUE(SelectionShown(session)) << session.Screen();
  pid_t picker = ChildOf(session.Pid());
  ASSERT_GT(picker, 0);
  session.Send("s\r");
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(picker); }));
  kill(picker, SIGTSTP);
  ASSERT_TRUE(session.WaitForText("stopped")) << session.Screen();
  UniqueFd go(FifoWriter(session, dir.At("go.fifo")));
  ASSERT_GE(go.get(), 0) << "the shell waits";
  session.Resize(12, 50);
  std::size_t before_fg = session.Output().size();
  ASSERT_EQ(write(go.get(), "go\n", 3), 3);
  go.Reset();
  ASSERT_TRUE(session.WaitFor(
      [&] { return session.Output().find("back", before_fg) != std::string::npos; }));
  UniqueFd reader(open(dir.At("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_GE(reader.get(), 0);
  ASSERT_TRUE(session.WaitForText("after")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
  std::string since = session.Output().substr(before_fg);
  EXPECT_EQ(since.find("Select names"), std::string::npos)
      << "the screen drawn again for 80 by 25:\n"
      << session.Screen();
}

INSTANTIATE_TEST_SUITE_P(Shells, BackgroundedWithoutAKey, ::testing::Values("sh", "bash"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                           return std::string(row.param);
                         });

}  // namespace
