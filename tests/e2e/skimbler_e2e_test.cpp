// skimbler in a real terminal: a pseudo-terminal read through libvterm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/system_features.h"
#include "picker_in_pty.h"
#include "tests/support/error_text.h"
#include "tests/support/eventually.h"
#include "tests/support/facilities.h"
#include "tests/support/help_line.h"
#include "tests/support/process_state.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the built picker inside a pseudo-terminal, types keys at it, and checks the drawn screen,
// the exit status, the list file and the terminal modes. A test starts a session, waits for text
// that shows the program is ready, sends keys, and waits again before it looks at cells, because
// drawing happens in another process. The Selection fixture holds that sequence for a directory of
// numbered names; tests with special input, streams or terminals build their own options. Most
// runs end with Enter, Esc or a signal, and WaitExit then gives the status to compare.
const std::string kDown = "\033[B", kUp = "\033[A", kRight = "\033[C", kLeft = "\033[D",
                  kPageDown = "\033[6~", kPageUp = "\033[5~", kHome = "\033[H", kEnd = "\033[F";

// The screen column of display column c's mark (the window starts in screen column 2).
int MarkColumn(int c) {
  // A cell takes 19 columns: two for the mark and its blank, 12 for the name, five blanks. Columns
  // 1 to 4 therefore have their marks at 3, 22, 41 and 60.
  return 2 + 19 * (c - 1) + 1;
}

// Shared state of the grid tests: the directory the picker runs in, its session, and the modes
// that must be back at the end. Start must come before the other members are used, as session is
// empty until then. A test that needs an older out.lst puts it into dir before calling Start.
struct Selection : ::testing::Test {
  // Returns void because the ASSERT macros need that. With the default 400 names the grid has four
  // columns of 100 lines.
  void Start(std::vector<std::string> args, int names = 400) {
    dir.Numbered(names);
    session.emplace(Picker(dir, args));
    ASSERT_TRUE(session->WaitForText("Select names for the file")) << session->Screen();
    ASSERT_TRUE(session->WaitForText(kHelpLine)) << session->Screen();
    // The rows come after the help line: wait for the cursor on the first cell.
    ASSERT_TRUE(session->WaitFor([&] {
      // The list window covers screen rows 2 to 22, so entry 21 on row 22 means the first page is
      // drawn down to its last line. Keys sent from here on meet a finished screen.
      return session->CursorRow() == 2 &&
             session->Row(22).find(NumberedName(21)) != std::string::npos;
    })) << session->Screen();
    before = StartingModes();
  }
  // Whether the cursor stands on the cell of the entry, on the given screen row.
  bool CursorOn(int entry, int screen_row, int rows = 100) {
    // Entries run down the columns: with 100 rows, entry 201 gives (201 - 1) / 100 + 1 = 3, whose
    // mark is in screen column 41.
    int column = (entry - 1) / rows + 1;
    std::string row = session->Row(session->CursorRow());
    // The row begins with the three bytes of the frame's edge.
    return session->CursorColumn() == MarkColumn(column) && session->CursorRow() == screen_row &&
           row.substr(static_cast<std::size_t>(MarkColumn(column) + 3), 12) == NumberedName(entry);
  }
  // Waits for the screen row to begin with text, as the keys before it leave it.
  bool RowBegins(int row, const std::string& text) {
    // rfind with position 0 can match only at the start of the row, so this is a prefix test. It
    // polls, because the row may not be redrawn yet.
    return session->WaitFor([&] { return session->Row(row).rfind(text, 0) == 0; });
  }
  void Keys(const std::string& keys) { session->Send(keys); }
  TempDir dir;
  std::optional<PtySession> session;
  termios before{};
};

TEST_F(Selection, ShowsFrameTitleHelpLineAndFirstRows) {
  Start({"out.lst"});
  // Row gives UTF-8, and a frame character is three bytes long, hence substr(0, 3) for one column.
  EXPECT_EQ(session->Row(1).substr(0, 3), "\u2554");
  EXPECT_NE(session->Row(1).find(" Select names for the file: out.lst "), std::string::npos);
  // Between the edges are one blank and four cells of 19 columns, 77 in all. Neighbouring cells
  // differ by 100 because a column is filled before the next one begins.
  EXPECT_EQ(session->Row(2), "\u2551 - " + NumberedName(1) + "     - " + NumberedName(101) +
                                 "     - " + NumberedName(201) + "     - " + NumberedName(301) +
                                 "     \u2551");
  // 18 bytes are the edge (3), a blank, the mark with its blank (2) and the name (12).
  EXPECT_EQ(session->Row(22).substr(0, 18), "\u2551 - " + NumberedName(21));
  EXPECT_EQ(session->Row(23).substr(0, 3), "\u255a");
  EXPECT_EQ(session->Row(24), kHelpLine);
  EXPECT_EQ(session->CursorRow(), 2);
  EXPECT_EQ(session->CursorColumn(), 3);
  EXPECT_FALSE(session->UsedAlternateScreen());
  Keys("\033");
  EXPECT_EQ(session->WaitExit(), 0);
}

// Keys to type from the first entry, and where the cursor must then stand. The screen row also
// fixes how far the window has scrolled: its top line is the entry's line within its column, minus
// cursor_row, plus 2.
struct MoveCase {
  std::string keys;
  int entry;
  int cursor_row;  // screen row
};

class Moves : public Selection, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, LandWhereTheKeysSay) {
  Start({"out.lst"});
  Keys(GetParam().keys);
  // The keys go out in one burst, so the cursor may pass through other cells; the wait ends when
  // it reaches the expected one.
  EXPECT_TRUE(session->WaitFor([&] { return CursorOn(GetParam().entry, GetParam().cursor_row); }))
      << "cursor at row " << session->CursorRow() << ", column " << session->CursorColumn() << "\n"
      << session->Screen();
  Keys("\033");
  EXPECT_EQ(session->WaitExit(), 0);
}

std::string Times(int n, const std::string& key) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Moves,
    ::testing::Values(MoveCase{kDown + kDown, 3, 4}, MoveCase{kDown + kUp, 1, 2},
                      MoveCase{Times(4, kDown) + kPageDown, 31, 12},
                      MoveCase{Times(2, kPageDown) + kPageUp, 31, 12},
                      MoveCase{kPageDown + kPageUp + kPageUp, 1, 2},
                      MoveCase{kRight + kRight, 201, 2}, MoveCase{kRight + kLeft, 1, 2},
                      MoveCase{kEnd, 400, 22}, MoveCase{kEnd + kHome, 1, 2},
                      MoveCase{kEnd + kRight + kDown, 400, 22},
                      MoveCase{Times(100, kDown), 101, 2},  // the column wrap
                      MoveCase{kRight + kUp, 100, 22}, MoveCase{"P", 2, 3},
                      MoveCase{"name02", 200, 22}, MoveCase{"name0150", 150, 2}));

TEST_F(Selection, WindowScrollsOneLineAtATime) {
  Start({"out.lst"});
  // Twenty Downs reach entry 21 on the last row without scrolling; the next one scrolls by a
  // single line, so entry 2 becomes the top row.
  Keys(Times(21, kDown));
  EXPECT_TRUE(session->WaitFor([&] { return CursorOn(22, 22); })) << session->Screen();
  EXPECT_TRUE(RowBegins(2, "\u2551 - " + NumberedName(2))) << session->Screen();
  // 21 Ups in all: twenty bring the cursor from entry 22 to entry 2 on the top row, and the last
  // scrolls the window back by one.
  Keys(kUp + Times(20, kUp));
  EXPECT_TRUE(session->WaitFor([&] { return CursorOn(1, 2); })) << session->Screen();
  EXPECT_TRUE(RowBegins(22, "\u2551 - " + NumberedName(21))) << session->Screen();
  Keys("\033");
  EXPECT_EQ(session->WaitExit(), 0);
}

TEST_F(Selection, MarksUnmarksAndEnterWritesTheMarkedNames) {
  Start({"out.lst"});
  Keys("s");
  // "s" marks the entry and steps down, so the cursor is on entry 2 while the mark shows one row
  // above it.
  EXPECT_TRUE(session->WaitFor([&] { return CursorOn(2, 3); })) << session->Screen();
  EXPECT_TRUE(RowBegins(2, "\u2551 s " + NumberedName(1)));
  // These mark entries 2 and 3 and leave the cursor on entry 4, which is why one Up followed by a
  // blank unmarks entry 3.
  Keys("ss");
  EXPECT_TRUE(RowBegins(4, "\u2551 s " + NumberedName(3)));
  Keys(kUp + " ");
  EXPECT_TRUE(RowBegins(4, "\u2551 - " + NumberedName(3)));
  Keys(kEnd + "s");
  EXPECT_TRUE(session->WaitFor([&] {
    return session->Row(22).find("s " + NumberedName(400)) != std::string::npos;
  })) << session->Screen();
  Keys("\r");
  EXPECT_EQ(session->WaitExit(), 0);
  // Entry 3 was unmarked again, so three names remain. They come out in list order, with CR LF
  // after each in a regular file.
  EXPECT_EQ(dir.Read("out.lst"),
            NumberedName(1) + "\r\n" + NumberedName(2) + "\r\n" + NumberedName(400) + "\r\n");
  EXPECT_EQ(session->Row(24), "Writing 3 file names to: out.lst");
  // The screen stays as it was last scrolled, marks and all.
  EXPECT_NE(session->Row(22).find("s " + NumberedName(400)), std::string::npos);
  EXPECT_TRUE(SameTermios(before, session->Termios()));
  EXPECT_EQ(session->CursorRow(), 25);
  EXPECT_EQ(session->CursorColumn(), 1);
}

TEST_F(Selection, EscapeLeavesAnExistingFileAsItWas) {
  dir.File("out.lst", "keep me\r\n");
  Start({"out.lst"});
  // Three marks are set before Esc, so an unchanged file shows that marks alone write nothing.
  Keys("sss\033");
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), "keep me\r\n");
  // The help line stood on this row; leaving with Esc clears it and puts no report there.
  EXPECT_EQ(session->Row(24), "");
  EXPECT_TRUE(SameTermios(before, session->Termios()));
}

// One way to break a run and the status it must end with, which is 128 plus the signal's number.
struct BreakCase {
  std::string name;
  int signal;  // 0: type Ctrl-C
  int status;
};

class Breaks : public Selection, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(Breaks, RestoreTheTerminalAndLeaveTheFileAlone) {
  dir.File("out.lst", "keep me\r\n");
  Start({"out.lst"});
  Keys("ss");
  // Ctrl-C is typed as a byte through the terminal, while the others are sent to the process
  // directly. Both ways must end alike: the table expects 130 for Ctrl-C and for SIGINT.
  if (GetParam().signal == 0)
    session->Send("\003");
  else
    session->Signal(GetParam().signal);
  EXPECT_EQ(session->WaitExit(), GetParam().status);
  EXPECT_EQ(dir.Read("out.lst"), "keep me\r\n");
  // The run was broken while the selection screen was up, so equal modes show that the break path
  // puts them back as a normal end does.
  EXPECT_TRUE(SameTermios(before, session->Termios()));
}

// Statuses written as plain numbers belong to signals with the same number on the usual systems,
// such as SIGTERM, 128 + 15 = 143. Where numbers differ between systems the status is computed
// from the macro.
const BreakCase kBreaks[] = {
    {"CtrlC", 0, 130},
    {"Interrupt", SIGINT, 130},
    {"Terminate", SIGTERM, 143},
    {"HangUp", SIGHUP, 129},
    {"Quit", SIGQUIT, 131},
    {"User1", SIGUSR1, 128 + SIGUSR1},
    {"User2", SIGUSR2, 128 + SIGUSR2},
    {"Alarm", SIGALRM, 142},
    {"VirtualAlarm", SIGVTALRM, 128 + SIGVTALRM},
    {"Profiling", SIGPROF, 128 + SIGPROF},
    {"CpuLimit", SIGXCPU, 128 + SIGXCPU},
    {"Poll", SIGIO, 128 + SIGIO},
#if SKIMBLER_HAVE_SIGRTMIN
    {"RealTime", SIGRTMIN, 128 + SIGRTMIN},
#endif
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Signals, Breaks, ::testing::ValuesIn(kBreaks),
                         [](const auto& param_info) { return param_info.param.name; });

// Both standard streams are files here, so the screen and the keys have to go through the terminal
// itself.
TEST(Pipeline, NamesFromStandardInputAndMarkedNamesToStandardOutput) {
  TempDir dir;
  dir.File("names.lst", "Beta.TXT\r\nalpha\r\ngamma\r\n");
  PtyOptions options = Picker(dir, {"-", "-i"});
  options.stdin_path = dir.path + "/names.lst";
  options.stdout_path = dir.path + "/picked.lst";
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("Select names for the file:")) << session.Screen();
  // The order on the screen ignores case: alpha, Beta.TXT, gamma. Down skips alpha, and the two
  // marks take the other names.
  session.Send(kDown + "s");
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), 0);
  // Names are written with the case they were read with, and a regular file on standard output
  // gets CR LF.
  EXPECT_EQ(dir.Read("picked.lst"), "Beta.TXT\r\ngamma\r\n");
  EXPECT_EQ(session.Row(24), "Writing 2 file names to:");
}

// Through a pipe each name ends with LF alone, as the tool at the other end splits lines.
TEST(Pipeline, MarkedNamesThroughAPipeEndWithLf) {
  TempDir dir;
  dir.File("names.lst", "./src/file5.c\r\n./head1.h\r\n");
  PtyOptions options;
  options.cwd = dir.path;
  // The shell's status is that of cat, the last command of the pipeline, and the shell waits for
  // cat, so picked.lst is complete when WaitExit returns.
  options.argv = {"/bin/sh", "-c",
                  std::string(SKIMBLER_PATH) + " - -i < names.lst | cat > picked.lst"};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("- ./src/file5.c")) << session.Screen();
  session.Send("ss\r");
  EXPECT_EQ(session.WaitExit(), 0);
  // The list is sorted, so the name read second comes out first.
  EXPECT_EQ(dir.Read("picked.lst"), "./head1.h\n./src/file5.c\n");
}

// A standard stream closed at start stays closed to the run: the terminal opened later does
// not take its number.
PtyOptions InAShell(const TempDir& dir, const std::string& command) {
  PtyOptions options;
  options.cwd = dir.path;
  // The shell applies a redirection such as >&- before the picker starts. Since open hands out the
  // lowest free number, a terminal opened later could otherwise become descriptor 1 and receive
  // the list.
  options.argv = {"/bin/sh", "-c", std::string(SKIMBLER_PATH) + " " + command};
  return options;
}

TEST(ClosedStreams, AListForAClosedStandardOutputFailsWithBadDescriptor) {
  TempDir dir;
  dir.File("names.lst", "alpha\r\nbeta\r\n");
  PtySession session(InAShell(dir, "- -i names.lst >&-"));
  ASSERT_TRUE(session.WaitForText("- beta")) << session.Screen();
  session.Send("ss\r");
  EXPECT_EQ(session.WaitExit(), EBADF);
  EXPECT_TRUE(session.WaitForText(RuntimeErrorReport("skimbler", EBADF, "writing the list file")))
      << session.Screen();
  // The search depends on case: the error text has "writing" in lower case, the normal report
  // begins with a capital.
  EXPECT_EQ(session.Screen().find("Writing"), std::string::npos);
  // In the grid a name is followed by blanks or other cells; a CR straight after it would mean a
  // line of the list.
  EXPECT_EQ(session.Output().find("alpha\r"), std::string::npos);  // not on the terminal
}

TEST(ClosedStreams, AListFromAClosedStandardInputFailsWithBadDescriptor) {
  TempDir dir;
  // With -i and no file name the list is read from standard input, which the shell has closed.
  PtySession session(InAShell(dir, "out.lst -i <&-"));
  EXPECT_EQ(session.WaitExit(), EBADF);
  EXPECT_TRUE(session.WaitForText(RuntimeErrorReport("skimbler", EBADF, "reading the list file")))
      << session.Screen();
  // Reading the list fails before the output file is created.
  EXPECT_FALSE(dir.Exists("out.lst"));
}

TEST(ClosedStreams, MessagesForAClosedStandardErrorAreLost) {
  TempDir dir;
  PtySession session(InAShell(dir, "- -i missing.lst 2>&-"));
  // With the message lost, the exit status is what still tells the caller about the missing file.
  EXPECT_EQ(session.WaitExit(), ENOENT);
  EXPECT_EQ(session.Output().find("Could not open"), std::string::npos) << session.Screen();
}

TEST(LineOutput, ShortListIsPrintedBelowWhatWasThereWithoutClearing) {
  TempDir dir;
  for (const char* name : {"b.txt", "a.txt", "C.TXT"}) dir.File(name);
  PtyOptions options;
  options.cwd = dir.path;
  options.argv = {"/bin/sh", "-c", "echo earlier; echo lines; " + std::string(SKIMBLER_PATH)};
  PtySession session(options);
  EXPECT_EQ(session.WaitExit(), 0);
  // The two echoed lines stay on rows 1 and 2, so the three names take rows 3 to 5, sorted without
  // regard to case and shown in lower case.
  EXPECT_EQ(session.Row(1), "earlier");
  EXPECT_EQ(session.Row(2), "lines");
  EXPECT_EQ(session.Row(3), "  a.txt");
  EXPECT_EQ(session.Row(5), "  c.txt");
  EXPECT_EQ(session.CursorRow(), 6);
}

TEST(LineOutput, TruncationReportWaitsForEnterThenTheScreenComes) {
  TempDir dir;
  dir.Numbered(1300);
  PtySession session(Picker(dir, {"out.lst"}));
  ASSERT_TRUE(session.WaitForText("CR to continue", 20000)) << session.Screen();
  EXPECT_TRUE(session.WaitForText("Too many files were specified by the masks."));
  EXPECT_TRUE(session.WaitForText("The list was truncated at 1200 entries."));
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText("Select names for the file: out.lst"));
  session.Send(kEnd);
  // Which 1,200 names are kept depends on the directory's order; the grid is full.
  EXPECT_TRUE(session.WaitFor([&] {
    // 1200 names make four columns of 300, so End must reach column 4, whose mark is in screen
    // column 60.
    return session.CursorRow() == 22 && session.CursorColumn() == MarkColumn(4);
  })) << session.Screen();
  EXPECT_NE(session.Row(session.CursorRow()).find("- name"), std::string::npos);
  session.Send("\033");
  EXPECT_EQ(session.WaitExit(), 0);
}

// TERM=dumb: what needs no cursor addressing is written as lines; the selection screen
// ends the run with runtime error 25, before a list is written and with the modes as they were.
PtyOptions DumbPicker(const TempDir& dir, std::vector<std::string> args) {
  // Adds TERM=dumb to the usual options; the tests below then check that no escape character
  // reaches the output.
  PtyOptions options = Picker(dir, std::move(args));
  options.env = {"TERM=dumb"};
  return options;
}

std::string NoTtyReport() {
  return RuntimeErrorReport("skimbler", ENOTTY, "the terminal can't move the cursor");
}

TEST(DumbTerminal, UsageTextAndPlainGridAreLines) {
  TempDir dir;
  dir.File("names.lst", "b.txt\r\na.txt\r\n");
  PtySession usage(DumbPicker(dir, {"?"}));
  EXPECT_EQ(usage.WaitExit(), 0);
  EXPECT_EQ(usage.Row(1), "Skimbler [-filename] [masks] [masks] ...");
  EXPECT_EQ(usage.Output().find('\x1b'), std::string::npos);
  PtySession grid(DumbPicker(dir, {"-i", "names.lst"}));
  EXPECT_EQ(grid.WaitExit(), 0);
  EXPECT_EQ(grid.Row(1), "  a.txt");
  EXPECT_EQ(grid.Row(2), "  b.txt");
  EXPECT_EQ(grid.Output().find('\x1b'), std::string::npos);
}

TEST(DumbTerminal, SelectionScreenEndsWithRuntimeError25) {
  TempDir dir;
  dir.Numbered(3);
  // The expected modes come from StartingModes and not from the running session, because this run
  // ends by itself and could be over before they were read.
  termios before = StartingModes();
  PtySession session(DumbPicker(dir, {"out.lst"}));
  EXPECT_EQ(session.WaitExit(), ENOTTY);
  // A match at position 0 means that nothing was written ahead of the report.
  EXPECT_EQ(session.Output().rfind(NoTtyReport(), 0), 0u) << session.Screen();
  EXPECT_EQ(session.Output().find('\x1b'), std::string::npos);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
  EXPECT_FALSE(dir.Exists("out.lst"));
}

TEST(DumbTerminal, TruncationReportIsLinesThenTheScreenEndsTheRun) {
  TempDir dir;
  dir.Numbered(1300);
  PtySession session(DumbPicker(dir, {"out.lst"}));
  ASSERT_TRUE(session.WaitForText("CR to continue", 20000)) << session.Screen();
  EXPECT_TRUE(session.WaitForText("The list was truncated at 1200 entries."));
  session.Send("\r");
  EXPECT_EQ(session.WaitExit(), ENOTTY);
  // After Enter the report must begin on a line of its own, hence the line end in front of it.
  EXPECT_NE(session.Output().find("\r\n" + NoTtyReport()), std::string::npos) << session.Screen();
  EXPECT_EQ(session.Output().find('\x1b'), std::string::npos);
}

TEST(HostileNames, AreShownWithQuestionMarksAndWrittenBackAsRead) {
  // The names hold escape sequences, a bell, bytes that are not UTF-8, a valid umlaut and 255
  // letters. On the screen each control or invalid byte becomes one "?", while the list file must
  // get the original bytes.
  TempDir dir;
  std::string names = std::string("clear\033[2J\033[31mred\r\n") + "bell\a\r\n" +
                      "bad\xff\xfe\r\n" + "ok\xc3\xb6\r\n" + std::string(255, 'L') + "\r\n";
  dir.File("hostile.lst", names);
  PtySession session(Picker(dir, {"out.lst", "-i", "hostile.lst"}));
  ASSERT_TRUE(session.WaitForText("Select names for the file:")) << session.Screen();
  EXPECT_EQ(session.Output().find("\033[31m"), std::string::npos);
  EXPECT_EQ(session.Output().find("\a"), std::string::npos);
  EXPECT_TRUE(session.WaitForText("- bad??"));
  EXPECT_TRUE(session.WaitForText("- bell?"));
  // Letters are shown in lower case, so the J of the sequence appears as j; the file check below
  // still expects the capital.
  EXPECT_TRUE(session.WaitForText("- clear?[2j?[31mred"));
  EXPECT_TRUE(session.WaitForText("- ok\u00f6"));
  // Five marks for five names, each stepping down one row.
  session.Send("sssss\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), std::string("bad\xff\xfe\r\n") + "bell\a\r\n" +
                                     "clear\033[2J\033[31mred\r\n" + std::string(255, 'L') +
                                     "\r\n" + "ok\xc3\xb6\r\n");
}

// A blank inside a name after a character narrower than its bytes (an umlaut, CJK, a C1 or
// format character shown as "?") is one blank, on the screen and in the plain grid.
TEST(NamesWithBlanks, AreDrawnWithOneBlankAfterAMultiByteCharacter) {
  TempDir dir;
  dir.File("names.lst",
           "na\xc3\xafve caf\xc3\xa9.c\r\n"
           "\xe6\x97\xa5\xe6\x9c\xac x.txt\r\n"
           "a\xc2\x85 b.txt\r\n"
           "z\xe2\x80\x8b y.txt\r\n");
  // Shown form and its width in columns, in the order of the screen.
  const std::vector<std::pair<std::string, std::size_t>> shown = {
      {"a? b.txt", 8}, {"na\u00efve caf\u00e9.c", 12}, {"z? y.txt", 8}, {"\u65e5\u672c x.txt", 10}};
  PtySession screen(Picker(dir, {"out.lst", "-i", "names.lst"}));
  ASSERT_TRUE(screen.WaitForText("- z?")) << screen.Screen();
  // A row has 77 columns inside the frame; blank, mark and blank take three, which leaves 74 for
  // the name and its padding. The padding needs the width in columns, not size(): the two CJK
  // characters count two columns each, so that name is 10 wide and 64 blanks follow.
  for (std::size_t k = 0; k < shown.size(); ++k) {
    int row = static_cast<int>(k) + 2;
    EXPECT_TRUE(screen.WaitFor([&] {
      return screen.Row(row) ==
             "\u2551 - " + shown[k].first + std::string(74 - shown[k].second, ' ') + "\u2551";
    })) << screen.Row(row);
  }
  screen.Send("\033");
  EXPECT_EQ(screen.WaitExit(), 0);

  PtySession plain(Picker(dir, {"-i", "names.lst"}));
  EXPECT_EQ(plain.WaitExit(), 0);
  // The plain grid has no frame, so its first name is on row 1, not row 2.
  for (std::size_t k = 0; k < shown.size(); ++k)
    EXPECT_EQ(plain.Row(static_cast<int>(k) + 1), "  " + shown[k].first);
}

TEST(Terminal, SmallTerminalAndResizeDoNotBreakTheScreen) {
  TempDir dir;
  dir.Numbered(100);
  PtyOptions options = Picker(dir, {"out.lst"});
  options.rows = 10;
  options.cols = 40;
  PtySession session(options);
  // Waits for the first cell, not the help line: row 24 is out of view in a pane of 10 rows.
  ASSERT_TRUE(session.WaitForText("- " + NumberedName(1))) << session.Screen();
  session.Send(kDown + kDown + "s");
  ASSERT_TRUE(session.WaitForText("s " + NumberedName(3))) << session.Screen();
  // The larger size brings the help line into view, and the mark set in the small pane must still
  // be on row 4, the row of entry 3.
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitForText("Use:  \"s\" to select")) << session.Screen();
  EXPECT_TRUE(session.WaitFor([&] {
    return session.Row(4).find("s " + NumberedName(3)) != std::string::npos;
  })) << session.Screen();
  // The report is 32 columns wide, two more than this pane.
  session.Resize(12, 30);
  session.Send("\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), NumberedName(3) + "\r\n");
  // The report is wider than the pane: the view holds the cursor after it, and its end.
  EXPECT_NE(session.Screen().find("file names to: out.lst"), std::string::npos) << session.Screen();
}

TEST(Faults, AFullDeviceEndsWithTheRuntimeErrorReportAndNothingElse) {
  SKIP_UNLESS_FULL_DEVICE();
  TempDir dir;
  dir.File("a.txt");
  // Opening /dev/full succeeds and writing to it fails with ENOSPC, so the run gets past the open
  // and fails while writing the list.
  PtySession session(Picker(dir, {"/dev/full"}));
  ASSERT_TRUE(session.WaitForText("- a.txt")) << session.Screen();
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), ENOSPC);
  EXPECT_TRUE(session.WaitForText(RuntimeErrorReport("skimbler", ENOSPC, "writing the list file")));
  EXPECT_EQ(session.Screen().find("Writing "), std::string::npos);
  EXPECT_TRUE(SameTermios(StartingModes(), session.Termios()));
}

// The frame as drawn, rows first to last: the top edge, 21 rows of side edges and the bottom.
bool FrameIntact(const PtySession& session, int top, int bottom) {
  const std::string edge = [] {
    std::string line;
    for (int i = 0; i < 77; ++i) line += "\u2550";
    return line;
  }();
  for (int row = top; row <= bottom; ++row) {
    std::string text = session.Row(row);
    // More than six bytes means there is something between two three-byte edges; it also keeps
    // size() - 3 from wrapping around on an empty row.
    bool ok = row == bottom ? text == "\u255a" + edge + "\u255d"
                            : text.rfind("\u2551", 0) == 0 && text.size() > 6 &&
                                  text.substr(text.size() - 3) == "\u2551";
    if (!ok) return false;
  }
  return true;
}

TEST(Faults, AnOutputFileThatCannotBeCreatedGivesTheMessageBelowAnIntactFrame) {
  TempDir dir;
  dir.File("a.txt");
  mkdir((dir.path + "/sub").c_str(), 0755);
  struct Case {
    std::string out;
    int status;
  };
  // A missing directory gives ENOENT, and a directory in the file's place gives EISDIR; the exit
  // status is that error number.
  for (const Case& c : {Case{"missing/dir/out.lst", ENOENT}, Case{"sub", EISDIR}}) {
    PtySession session(Picker(dir, {c.out}));
    ASSERT_TRUE(session.WaitForText("- a.txt")) << session.Screen();
    session.Send("s\r");
    EXPECT_EQ(session.WaitExit(), c.status);
    std::string message = "Could not open the output file (" + c.out + "); crashed.";
    EXPECT_TRUE(session.WaitForText(message)) << session.Screen();
    // Two lines below the screen scroll it up by two: the top edge is gone, the rest stands.
    EXPECT_EQ(session.Row(23), "");
    EXPECT_EQ(session.Row(24), message);
    // Moved up by two, the bottom edge goes from row 23 to row 21, and the cleared help row from
    // 24 to 22.
    EXPECT_TRUE(FrameIntact(session, 1, 21)) << session.Screen();
    EXPECT_EQ(session.Row(22), "");
    EXPECT_EQ(session.CursorRow(), 25);
    EXPECT_EQ(session.Screen().find("Writing "), std::string::npos);
  }
  EXPECT_FALSE(dir.Exists("missing"));
}

TEST(TerminalLists, NamesTypedAtTheTerminalAreOnePerLine) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  PtySession session(Picker(dir, {"out.lst", "-i"}));
  // Waits until the program blocks reading the list, so the text is typed as lines of input and
  // not at a program that is still starting.
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInRead(session.Pid()); }));
  session.Send("alpha\rbeta\r\x04");  // one end of input is enough
  ASSERT_TRUE(session.WaitForText("- alpha")) << session.Screen();
  EXPECT_TRUE(session.WaitForText("- beta"));
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), "alpha\r\n");
}

TEST(TerminalLists, EveryMarkedNameForTheTerminalIsShownBelowTheScreen) {
  TempDir dir;
  for (int i = 10; i < 50; ++i) dir.File("file" + std::to_string(i));
  PtySession session(Picker(dir, {"-"}));
  ASSERT_TRUE(session.WaitForText("- file10")) << session.Screen();
  // 40 files, file10 to file49, and one "s" for each.
  session.Send(std::string(40, 's') + "\r");
  EXPECT_EQ(session.WaitExit(), 0);
  // Searches all the output and not the screen, because 40 lines do not fit on 25 rows. The CR
  // tells a list line from a cell of the grid.
  for (int i = 10; i < 50; ++i)
    EXPECT_NE(session.Output().find("file" + std::to_string(i) + "\r"), std::string::npos) << i;
  // The report came first; the names scrolled it away.
  EXPECT_LT(session.Output().find("Writing 40 file names to:"), session.Output().find("file10\r"));
  EXPECT_EQ(session.Row(session.CursorRow() - 1), "file49");
}

TEST(TerminalLists, AnOutputPathThatIsATerminalGetsNoRawBytes) {
  TempDir dir;
  dir.File("hostile.lst", "red\033[31mtext\r\n");
  // The output is named by path here, so the terminal has to be recognized from what was opened,
  // not from the "-" argument.
  PtySession session(Picker(dir, {"/dev/tty", "-i", "hostile.lst"}));
  ASSERT_TRUE(session.WaitForText("- red?[31mtext")) << session.Screen();
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Output().find("\033[31m"), std::string::npos);
  EXPECT_TRUE(session.WaitForText("red?[31mtext"));
}

TEST(Faults, AnOutputFifoThatNobodyReadsCanStillBeBroken) {
  SKIP_UNLESS_CALLS_VISIBLE();
  TempDir dir;
  dir.File("a.txt");
  ASSERT_EQ(mkfifo(dir.At("fifo").c_str(), 0644), 0);
  PtySession session(Picker(dir, {"fifo"}));
  ASSERT_TRUE(session.WaitForText("- a.txt")) << session.Screen();
  session.Send("s\r");
  // Opening a FIFO for writing blocks until a reader comes. The signal is sent once the process is
  // inside that open, so the break has to work there too.
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(session.Pid()); }));
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitExit(), 143);
  EXPECT_TRUE(SameTermios(StartingModes(), session.Termios()));
}

TEST(Masks, TenThousandArgumentsFromAShellExpansionAreAllSearched) {
  TempDir dir;
  dir.File("m9999.txt");
  dir.File("m0.txt");
  std::vector<std::string> args{"out.lst"};
  // Only the first and the last of these masks match a file, so seeing both names shows that the
  // search covers the list from end to end.
  for (int i = 0; i < 10000; ++i) args.push_back("m" + std::to_string(i) + ".txt");
  PtySession session(Picker(dir, args));
  ASSERT_TRUE(session.WaitForText("- m9999.txt", 20000)) << session.Screen();
  EXPECT_TRUE(session.WaitForText("- m0.txt"));
  session.Send("s\r");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), "m0.txt\r\n");
}

}  // namespace
