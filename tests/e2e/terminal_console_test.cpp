// The terminal console in a real terminal: the console driver performs scripted console
// operations in a pseudo-terminal that libvterm reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/process_runner.h"
#include "tests/support/process_state.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

// Box-drawing characters take several UTF-8 bytes, so std::string's fill constructor, which
// repeats a single char, can't build the frame edges. A count of zero or less gives an empty
// string.
std::string Repeat(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Corner, 77 lines and corner make 79 columns, one short of an 80-column row. The bottom edge has
// the same width, and many tests wait for it as the sign that the frame has been drawn.
const std::string kTopEdge = "\u2554" + Repeat("\u2550", 77) + "\u2557";
const std::string kBottomEdge = "\u255a" + Repeat("\u2550", 77) + "\u255d";

// A row of the list window between the frame's edges.
std::string WindowRow(const std::string& text) {
  // The padding counts bytes, so text must be ASCII and at most 77 long. "- name1.txt" has 11
  // bytes and gets 66 blanks. A longer text would wrap the unsigned subtraction and make the
  // string constructor throw.
  return "\u2551" + text + std::string(77 - text.size(), ' ') + "\u2551";
}

// The driver with its operations, started by a shell that first runs prelude (which may
// print, or wait with "read go" so that the test can look at the terminal first).
PtyOptions Driver(const std::string& prelude, std::vector<std::string> ops, int rows = 25,
                  int cols = 80) {
  PtyOptions options;
  // After the script, sh takes the driver's path as $0 and the operations as "$@", whose quotes
  // keep an operation with blanks in one piece. exec puts the driver in the shell's own process,
  // so session.pid(), signals and the exit status are the driver's. Tests that need the shell to
  // live on replace argv[2].
  options.argv = {"/bin/sh", "-c", prelude + "\nexec \"$0\" \"$@\"", CONSOLE_DRIVER_PATH};
  options.argv.insert(options.argv.end(), ops.begin(), ops.end());
  options.rows = rows;
  options.cols = cols;
  return options;
}

// The search resumes one byte after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(TerminalConsoleLines, FlowBelowWhatWasThereWithoutClearing) {
  // The text before the move fills 5 columns with 6 bytes. Column 10 therefore needs four blanks;
  // counting bytes would give three and put "- x" one column too far left.
  PtySession session(Driver("printf 'above\\n'", {"text:hello", "line", "text:- b\\xc3\\xb6b",
                                                  "move:10,1", "text:- x", "line"}));
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(1), "above");
  EXPECT_EQ(session.Row(2), "hello");
  // The umlaut takes two bytes and one column; the move makes that up with a blank.
  EXPECT_EQ(session.Row(3), "- b\u00f6b    - x");
  EXPECT_EQ(session.CursorRow(), 4);
  EXPECT_EQ(session.CursorColumn(), 1);
  // The normal character set first, whatever ran before; then no control sequence at all.
  std::size_t normal = session.Output().find("\x0f\x1b(B");
  // The shell prints a bare LF, which the terminal's output processing turns into CR LF. The
  // driver's first byte is thus expected at offset 7.
  EXPECT_EQ(normal, std::string("above\r\n").size());
  // Offset normal holds 0x0f and normal + 1 the ESC of the character set sequence, so the search
  // for a further ESC starts at normal + 2.
  EXPECT_EQ(session.Output().find('\x1b', normal + 2), std::string::npos);
}

TEST(TerminalConsoleLines, ReadLineWaitsForEnterInCookedMode) {
  PtySession session(Driver("printf 'above\\n'",
                            {"text:CR to continue", "line", "readline", "text:after", "line"}));
  ASSERT_TRUE(session.WaitForText("CR to continue"));
  // Line output alone must leave the terminal in canonical mode, where the terminal itself echoes
  // and edits the line that readline waits for.
  EXPECT_NE(session.Termios().c_lflag & ICANON, 0u);
  // In cooked mode the terminal turns this CR into a line end and echoes it. "typed" therefore
  // stands on row 3, and the driver's next text starts on row 4.
  session.Send("typed\r");
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(1), "above");
  EXPECT_EQ(session.Row(3), "typed");
  EXPECT_EQ(session.Row(4), "after");
}

TEST(TerminalConsoleLines, EscapeSequenceInANameIsShownNotObeyed) {
  // The doubled backslashes pass the escapes to the driver as text. ESC, the single-byte control
  // 0x9b and BEL are each expected as one "?", while the printable "[2J" stays. Had the sequence
  // been obeyed, "above" would be gone from row 1.
  PtySession session(Driver("printf 'above\\n'", {"text:x\\x1b[2Jy\\x9b\\x07", "line"}));
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(1), "above");
  EXPECT_EQ(session.Row(2), "x?[2Jy??");
}

TEST(TerminalConsoleScreen, EscapeSequenceInANameCannotClearTheScreen) {
  PtySession session(Driver("", {"clear", "text:kept", "move:1,2",
                                 "text:\\x1b[2J\\x1b]0;t\\x07\\xc2\\x9b"
                                 "2J",
                                 "move:1,3", "keys:1"}));
  ASSERT_TRUE(session.WaitForText("?[2J"));
  EXPECT_EQ(session.Row(1), "kept");
  // The pair C2 9B is UTF-8 for one control character and so gives one "?". With the "?" for BEL
  // before it, that makes the two in front of the last "2J".
  EXPECT_EQ(session.Row(2), "?[2J?]0;t??2J");
  session.Send("x");
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(Count(session.Output(), "\x1b[2J"), 1u) << "only the console's own clear";
}

TEST(TerminalConsoleScreen, RawModeWhileItRunsAndTheSameModesAfter) {
  // "read go" holds the shell before the driver starts, so the modes in before are those the
  // driver finds. The newline sent next lets it go.
  PtySession session(Driver("read go", {"clear", "text:ready", "key"}));
  termios before = session.Termios();
  session.Send("\n");
  ASSERT_TRUE(session.WaitForText("ready"));
  termios during = session.Termios();
  // Without these flags keys arrive at once and unechoed, and Ctrl-C is a byte instead of a
  // signal. Clearing IXON lets Ctrl-S through, and clearing ICRNL keeps Enter at 13.
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(during.c_iflag & (IXON | ICRNL), 0u);
  // VMIN 1 with VTIME 0 makes a read block until at least one byte is there, with no timeout.
  EXPECT_EQ(during.c_cc[VMIN], 1);
  EXPECT_EQ(during.c_cc[VTIME], 0);
  session.Send("x");
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
  EXPECT_FALSE(session.UsedAlternateScreen());
}

TEST(TerminalConsoleScreen, EndLeavesTheScreenAsDrawnAndTheCursorOnRow25) {
  PtySession session(Driver("", {"frame", "move:5,3", "keys:1"}));
  ASSERT_TRUE(session.WaitForText(kBottomEdge));
  // Operations count columns and rows from inside the frame, so move:5,3 lands on screen row 4,
  // column 6.
  EXPECT_EQ(session.CursorRow(), 4);
  EXPECT_EQ(session.CursorColumn(), 6);
  session.Send("x");
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(1), kTopEdge);
  EXPECT_EQ(session.Row(2), WindowRow("- name1.txt"));
  // The driver reports the key at its cursor, window column 5. "keys:120", with 120 the code of x,
  // overwrites the "me3.txt" of "- name3.txt" and leaves "- na" in front.
  EXPECT_EQ(session.Row(4), WindowRow("- nakeys:120"));
  EXPECT_EQ(session.Row(23), kBottomEdge);
  EXPECT_EQ(session.CursorRow(), 25);
  EXPECT_EQ(session.CursorColumn(), 1);
  EXPECT_FALSE(session.UsedAlternateScreen());
  for (const char* alternate : {"\x1b[?1049h", "\x1b[?1047h", "\x1b[?47h"})
    EXPECT_EQ(session.Output().find(alternate), std::string::npos) << alternate;
}

TEST(TerminalConsoleScreen, WindowScrollsLineByLine) {
  // The window has 21 rows, on screen rows 2 to 22. The delete moves name2 to the top and frees
  // row 21 for new.txt. The insert at row 5 then pushes name6 down to row 6 and name21 to row 21,
  // and new.txt drops out at the bottom.
  PtySession session(
      Driver("", {"frame", "flush", "move:1,1", "delete", "move:1,21", "text:- new.txt", "flush",
                  "move:1,5", "insert", "text:- ins.txt", "keys:1"}));
  ASSERT_TRUE(session.WaitForText("- ins.txt"));
  EXPECT_EQ(session.Row(1), kTopEdge);
  EXPECT_EQ(session.Row(2), WindowRow("- name2.txt"));
  EXPECT_EQ(session.Row(6), WindowRow("- ins.txt"));
  EXPECT_EQ(session.Row(7), WindowRow("- name6.txt"));
  EXPECT_EQ(session.Row(22), WindowRow("- name21.txt"));
  EXPECT_EQ(session.Row(23), kBottomEdge);
  session.Send("x");
  EXPECT_EQ(session.WaitExit(), 0);
}

TEST(TerminalConsoleKeys, SequencesAndControlsArriveAsPcBytes) {
  PtySession session(Driver("", {"clear", "text:ready", "flush", "keys:11"}));
  ASSERT_TRUE(session.WaitForText("ready"));
  // Up, a, Ctrl-S, Ctrl-Z, Enter, F1, Home, and Esc alone, told apart by the wait.
  session.Send("\x1b[Aa\x13\x1a\r\x1bOP\x1b[1~\x1b");
  // Special keys give two codes, a 0 and then the key's own: 0,72 for Up, 0,59 for F1 and 0,71 for
  // Home. With the five single codes that makes the 11 that keys:11 waits for.
  ASSERT_TRUE(session.WaitForText("keys:0,72,97,19,26,13,0,59,0,71,27"));
  EXPECT_EQ(session.WaitExit(), 0);
}

TEST(TerminalConsoleKeys, EscapeAloneIsEsc) {
  // The Esc goes once Left has been read and shown, so it arrives alone.
  PtySession session(Driver("", {"clear", "text:ready", "flush", "keys:2", "keys:1"}));
  ASSERT_TRUE(session.WaitForText("ready"));
  session.Send("\x1b[D");
  ASSERT_TRUE(session.WaitForText("readykeys:0,75"));
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForText("readykeys:0,75keys:27"));
  EXPECT_EQ(session.WaitExit(), 0);
}

// One way to end the driver while it waits for a key. Status is 128 plus the signal number, so
// SIGTERM, 15, gives 143. Label becomes part of the test's name, so it must be unique and free of
// blanks and punctuation.
struct Ending {
  const char* Label;
  int Signal;  // 0: Ctrl-C typed
  int Status;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in its messages instead
// of the struct's raw bytes.
void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.Label;
}

class TerminalConsoleBreak : public ::testing::TestWithParam<Ending> {};

TEST_P(TerminalConsoleBreak, RestoresTheTerminalAndEndsWithTheSignalsStatus) {
  PtySession session(Driver("read go", {"frame", "flush", "key"}));
  termios before = session.Termios();
  session.Send("\n");
  ASSERT_TRUE(session.WaitForText(kBottomEdge));
  // With the frame up the terminal is in raw mode, so the typed Ctrl-C reaches the driver as a
  // byte and must still end it like SIGINT. The other cases send a real signal.
  if (GetParam().Signal == 0)
    session.Send("\x03");
  else
    session.Signal(GetParam().Signal);
  ASSERT_EQ(session.WaitExit(), GetParam().Status);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
  EXPECT_EQ(session.Row(1), kTopEdge) << "the screen stays";
  EXPECT_EQ(session.CursorRow(), 25);
  EXPECT_EQ(session.CursorColumn(), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalConsoleBreak,
                         ::testing::Values(Ending{"CtrlC", 0, 130}, Ending{"Int", SIGINT, 130},
                                           Ending{"Term", SIGTERM, 143},
                                           Ending{"Hup", SIGHUP, 129}),
                         [](const ::testing::TestParamInfo<Ending>& param) {
                           return std::string(param.param.Label);
                         });

TEST(TerminalConsoleScreen, StoppedAndContinuedComesBackInRawMode) {
  // A shell with job control runs the driver as its foreground job (an orphaned process
  // group could not stop), waits for a line once it stopped, then continues it.
  PtyOptions options = Driver("", {"frame", "move:1,1", "pid", "keys:1"});
  // There is no exec here: the shell must outlive the stop to print "stopped" and run fg. set -m
  // gives the driver a process group of its own in the foreground.
  options.argv[2] = "set -m\nread go\n\"$0\" \"$@\"\necho stopped\nread line\nfg";
  PtySession session(options);
  termios before = session.Termios();
  session.Send("\n");
  ASSERT_TRUE(session.WaitForText(kBottomEdge));
  ASSERT_TRUE(session.WaitForText("pid "));
  // The session's own process is the shell, so the driver prints its pid in the window's first
  // row, screen row 2. The prefix skipped is measured in bytes, as the edge character takes three.
  pid_t driver = std::stoi(session.Row(2).substr(std::string("\u2551pid ").size()));
  kill(driver, SIGTSTP);
  ASSERT_TRUE(session.WaitForText("stopped"));
  EXPECT_TRUE(SameTermios(before, session.Termios()));
  session.Send("\n");
  // fg runs some time after the newline is sent, so the return to raw mode is polled for.
  ASSERT_TRUE(Eventually(session, [&] { return (session.Termios().c_lflag & ICANON) == 0; }));
  ASSERT_TRUE(session.WaitForText(kTopEdge)) << "redrawn after the stop";
  session.Send("x");
  ASSERT_TRUE(session.WaitForText("keys:120"));
  EXPECT_EQ(session.WaitExit(), 0);
}

// A named pipe that holds the driver inside open(): opening it for writing blocks until a reader
// comes. dir must stay declared before path, since path is built from it; both are ready when the
// constructor's body calls mkfifo.
struct Fifo {
  Fifo() { EXPECT_EQ(mkfifo(path.c_str(), 0600), 0); }
  TempDir dir;
  std::string path = dir.At("fifo");
};

// A shell's fg of a job that runs in the background gives it the terminal and sends no
// continue: the key wait finds itself in the foreground, puts its modes on and redraws.
TEST(TerminalConsoleScreen, BackInTheForegroundWithoutAContinueTakesItsModesAndRedraws) {
  PtySession session(Driver("read go", {"frame", "flush", "bgfg", "keys:1"}));
  termios before = session.Termios();
  session.Send("\n");
  EXPECT_TRUE(session.WaitFor([&] {
    return session.Screen().find("shell text") == std::string::npos && session.Row(1) == kTopEdge &&
           (session.Termios().c_lflag & ICANON) == 0;
  })) << session.Screen();
  session.Send("x");
  EXPECT_TRUE(session.WaitForText("keys:120")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
}

TEST(TerminalConsoleReleased, TheTerminalHasItsModesAndCtrlCBreaks) {
  SKIP_UNLESS_CALLS_VISIBLE();
  Fifo fifo;
  PtySession session(Driver("read go", {"frame", "flush", "release", "open:" + fifo.path}));
  termios before = session.Termios();
  session.Send("\n");
  ASSERT_TRUE(session.WaitForText(kBottomEdge));
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(session.Pid()); }));
  EXPECT_TRUE(SameTermios(before, session.Termios())) << "released while it waits";
  EXPECT_EQ(session.Row(1), kTopEdge) << "the screen stays";
  int row = session.CursorRow(), column = session.CursorColumn();
  session.Send("\x03");
  ASSERT_EQ(session.WaitExit(), 130);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
  // Released, the screen is closed: the cursor stays where its last output left it, and
  // the terminal's own echo of Ctrl-C follows.
  EXPECT_EQ(session.CursorRow(), row);
  EXPECT_EQ(session.CursorColumn(), column + 2);
  EXPECT_NE(session.Output().find("\0337\x1b[r\0338"), std::string::npos) << "no region left";
}

TEST(TerminalConsoleReleased, LaterTextDrawsRightAndAKeyTakesTheKeyboardAgain) {
  SKIP_UNLESS_CALLS_VISIBLE();
  Fifo fifo;
  PtySession session(
      Driver("", {"frame", "flush", "release", "open:" + fifo.path, "window:1,1,78,25", "move:1,24",
                  "text:Writing 1 file names to: x", "line", "flush", "keys:1"}));
  ASSERT_TRUE(session.WaitForText(kBottomEdge));
  ASSERT_TRUE(Eventually(session, [&] { return BlockedInOpen(session.Pid()); }));
  int reader = open(fifo.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(session.WaitForText("Writing 1 file names to: x")) << session.Screen();
  EXPECT_EQ(session.Row(24), "Writing 1 file names to: x");
  EXPECT_EQ(session.Row(2), WindowRow("- name1.txt"));
  ASSERT_TRUE(Eventually(session, [&] { return (session.Termios().c_lflag & ICANON) == 0; }));
  session.Send("y");
  ASSERT_TRUE(session.WaitForText("keys:121")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
  close(reader);
}

TEST(TerminalConsoleReleased, StoppedAndContinuedComesBackReleasedAndRedrawn) {
  SKIP_UNLESS_CALLS_VISIBLE();
  Fifo fifo;
  PtyOptions options =
      Driver("", {"frame", "flush", "release", "open:" + fifo.path, "text:done", "flush"});
  options.argv[2] = "set -m\n\"$0\" \"$@\"\necho stopped\nread line\nfg";
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(kBottomEdge));
  pid_t driver = 0;
  ASSERT_TRUE(Eventually(session, [&] {
    driver = ChildOf(session.Pid());
    return driver > 0 && BlockedInOpen(driver);
  }));
  termios released = session.Termios();
  EXPECT_NE(released.c_lflag & ICANON, 0u);
  session.Send("\x1a");  // Ctrl-Z is the terminal's own again
  ASSERT_TRUE(session.WaitForText("stopped"));
  session.Send("\n");
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Screen().find("stopped") == std::string::npos && session.Row(1) == kTopEdge &&
           session.Row(23) == kBottomEdge;
  })) << "redrawn while it still waits\n"
      << session.Screen();
  EXPECT_TRUE(SameTermios(released, session.Termios())) << "still released";
  int reader = open(fifo.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(session.WaitForText("done")) << session.Screen();
  EXPECT_EQ(session.WaitExit(), 0);
  close(reader);
}

TEST(TerminalConsoleScreen, RuntimeErrorRestoresTheTerminalBeforeItsReport) {
  PtySession session(Driver("read go", {"frame", "flush", "error:5"}));
  termios before = session.Termios();
  session.Send("\n");
  ASSERT_EQ(session.WaitExit(), 5);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
  // The report's line end on row 25 scrolled the screen up by one.
  EXPECT_EQ(session.Row(22), kBottomEdge);
  // rfind with position 0 can match only at the start, so this checks a prefix and leaves the rest
  // of the report open.
  EXPECT_EQ(session.Row(24).rfind("skimbler: runtime error 5: driver asked", 0), 0u)
      << session.Screen();
}

// Blanks within a written text are part of it: after a character narrower than its bytes,
// two blanks in a name or a title still show as two, and later cells keep their columns.
TEST(TerminalConsoleScreen, TwoBlanksAfterAMultiByteCharacterShowAsTwo) {
  std::vector<std::string> ops = {"clear", "glyph:tl"};
  for (int i = 0; i < 20; ++i) ops.push_back("glyph:h");
  for (std::string op : {"glyph:tr", "move:3,1", "text: \\xc3\\xa9  \\xc3\\xa9.lst ", "move:1,3",
                         "text:- a\\xc3\\xa9  b.txt", "move:20,3", "text:- next", "keys:1"})
    ops.push_back(op);
  PtySession session(Driver("", ops));
  ASSERT_TRUE(session.WaitForText("- next")) << session.Screen();
  EXPECT_EQ(session.Row(1), "\u2554\u2550 \u00e9  \u00e9.lst   " + Repeat("\u2550", 7) + "\u2557");
  EXPECT_EQ(session.Row(3), "- a\u00e9  b.txt        - next");
  session.Send("x");
  EXPECT_EQ(session.WaitExit(), 0);
}

TEST(TerminalConsoleLines, TwoBlanksAfterAMultiByteCharacterShowAsTwo) {
  PtySession session(Driver("", {"text:- a\\xc3\\xa9  b.txt", "move:20,1", "text:- next", "line"}));
  ASSERT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Row(1), "- a\u00e9  b.txt        - next");
}

TEST(TerminalConsoleScreen, ResizeRedrawsTheScreen) {
  PtySession session(Driver("", {"frame", "keys:1"}));
  ASSERT_TRUE(session.WaitForText(kBottomEdge));
  session.Resize(10, 40);
  // Screen row 10 is window row 9, so the small view starts at the top left. At 40 columns the
  // frame's right edge is cut off.
  ASSERT_TRUE(session.WaitFor([&] { return session.Row(10) == "\u2551- name9.txt"; }));
  session.Resize(25, 80);
  // Only a redraw brings back what the small terminal lost.
  ASSERT_TRUE(session.WaitForText(kBottomEdge));
  EXPECT_EQ(session.Row(1), kTopEdge);
  session.Send("x");
  ASSERT_TRUE(session.WaitForText("keys:120")) << "the resize gave no key";
  EXPECT_EQ(session.WaitExit(), 0);
}

TEST(TerminalConsoleScreen, SmallerTerminalShowsThePartThatHoldsTheCursor) {
  PtySession session(Driver("", {"frame", "move:1,20", "keys:1"}, 10, 40));
  ASSERT_TRUE(session.WaitForText("\u2551- name20.txt"));
  // Window row 20 is screen row 21. Ten rows ending there begin at screen row 12, which holds
  // name11.
  EXPECT_EQ(session.Row(1), "\u2551- name11.txt");
  EXPECT_EQ(session.CursorRow(), 10);
  EXPECT_EQ(session.CursorColumn(), 2);
  session.Send("x");
  ASSERT_EQ(session.WaitExit(), 0);
  // The last row, with what the driver wrote at the cursor, then a line end: the shell goes
  // on below the screen.
  EXPECT_EQ(session.Row(9), "\u2551keys:120.txt");
  EXPECT_EQ(session.Row(10), "");
  EXPECT_EQ(session.CursorRow(), 10);
  EXPECT_EQ(session.CursorColumn(), 1);
}

TEST(TerminalConsoleScreen, WithoutUtf8TheFrameUsesTheLineDrawingSet) {
  // In the line-drawing set l, q and k are a corner, a line and a corner. Seeing them as letters
  // shows that the set is switched off again after the frame. The two bytes of the umlaut become
  // two "?".
  PtyOptions options = Driver("", {"frame", "move:1,2", "text:b\\xc3\\xb6 lqk", "keys:1"});
  options.env = {"LANG=C"};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("b?? lqk"));
  EXPECT_EQ(session.Row(1), "\u250c" + Repeat("\u2500", 77) + "\u2510");
  EXPECT_EQ(session.Row(3), "\u2502b?? lqk.txt" + std::string(66, ' ') + "\u2502");
  EXPECT_EQ(session.Row(23), "\u2514" + Repeat("\u2500", 77) + "\u2518");
  session.Send("x");
  EXPECT_EQ(session.WaitExit(), 0);
}

TEST(TerminalConsoleScreen, UnknownTerminalGetsAnsiSequences) {
  PtyOptions options =
      Driver("", {"frame", "flush", "move:1,1", "delete", "move:1,21", "text:- new.txt", "keys:1"});
  options.env = {"TERM=no-such-terminal"};
  PtySession session(options);
  // With no terminal description to be found for this TERM, deleting a line must still scroll the
  // window and leave the frame's edges in place.
  ASSERT_TRUE(session.WaitForText("- new.txt"));
  EXPECT_EQ(session.Row(1), kTopEdge);
  EXPECT_EQ(session.Row(2), WindowRow("- name2.txt"));
  EXPECT_EQ(session.Row(22), WindowRow("- new.txt"));
  EXPECT_EQ(session.Row(23), kBottomEdge);
  session.Send("x");
  EXPECT_EQ(session.WaitExit(), 0);
}

// A terminfo entry compiled by tic into a directory of its own, for TERMINFO.
struct CompiledEntry {
  TempDir terminfo;
  std::string error;  // tic's complaint, if it failed
};

void Compile(CompiledEntry& entry, const std::string& source) {
  std::string file = entry.terminfo.File("entry.src", source);
  ProcessResult tic = RunProcess({"tic", "-x", "-o", entry.terminfo.path, file});
  if (tic.status != 0) entry.error = tic.err;
}

// An entry whose moves hold %i twice: tiparm adds the one once, so the frame stands where
// xterm's own entry puts it.
TEST(TerminalConsoleScreen, EntryWithTwoIncrementsDrawsWhereTiparmSays) {
  CompiledEntry entry;
  Compile(entry,
          "twoinc|xterm with two increments,\n"
          "\tcup=\\E[%i%i%p1%d;%p2%dH, csr=\\E[%i%i%p1%d;%p2%dr, use=xterm-256color,\n");
  ASSERT_EQ(entry.error, "");
  PtyOptions options =
      Driver("", {"frame", "flush", "move:1,1", "delete", "move:1,21", "text:- new.txt", "keys:1"});
  options.env = {"TERM=twoinc", "TERMINFO=" + entry.terminfo.path};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText("- new.txt"));
  EXPECT_EQ(session.Row(1), kTopEdge) << session.Screen();
  EXPECT_EQ(session.Row(2), WindowRow("- name2.txt"));
  EXPECT_EQ(session.Row(22), WindowRow("- new.txt"));
  EXPECT_EQ(session.Row(23), kBottomEdge);
  session.Send("x");
  EXPECT_EQ(session.WaitExit(), 0);
}

// A terminal whose entry can't move the cursor: lines flow as on any terminal, and the
// selection screen ends the run with the runtime error report, the modes as they were.
TEST(TerminalConsoleDumb, LinesFlowAndTheScreenEndsTheRunWithNoTty) {
  PtyOptions options = Driver("read go", {"text:before", "line", "frame", "text:after"});
  options.env = {"TERM=dumb"};
  PtySession session(options);
  termios before = session.Termios();
  session.Send("\n");
  ASSERT_EQ(session.WaitExit(), ENOTTY);
  EXPECT_TRUE(SameTermios(before, session.Termios()));
  EXPECT_EQ(session.Row(2), "before");
  EXPECT_EQ(session.Row(3).rfind("skimbler: runtime error " + std::to_string(ENOTTY) +
                                     ": the terminal can't move the cursor",
                                 0),
            0u)
      << session.Screen();
  EXPECT_EQ(session.Output().find('\x1b'), std::string::npos) << "a dumb terminal shows them";
}

// The driver with no controlling terminal, its standard input the given bytes.
ProcessResult RunWithoutTerminal(std::vector<std::string> ops, const std::string& input) {
  ops.insert(ops.begin(), CONSOLE_DRIVER_PATH);
  return RunProcess(ops, {.stdin_data = input});
}

TEST(TerminalConsoleWithoutTerminal, LinesGoToStandardOutputAndReadLineReadsInput) {
  // An empty input makes readline meet the end of input instead of a line end; both must let the
  // driver go on with the same output.
  for (const std::string input : {"\n", ""}) {
    ProcessResult outcome = RunWithoutTerminal(
        {"text:CR to continue", "line", "readline", "text:x\\x1b[Hy", "move:8,1", "text:z", "line"},
        input);
    EXPECT_EQ(outcome.status, 0);
    // "x?[Hy" fills five columns, so the move to column 8 adds two blanks before z.
    EXPECT_EQ(outcome.out, "CR to continue\nx?[Hy  z\n");  // LF: a pipe
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(TerminalConsoleWithoutTerminal, SelectionScreenEndsWithTheRuntimeErrorReport) {
  ProcessResult outcome = RunWithoutTerminal({"text:before", "line", "clear"}, "");
  // Line output works without a terminal, but clear needs the screen and ends the run with ENXIO
  // as its status. The line written before it must still come out.
  EXPECT_EQ(outcome.status, ENXIO);
  EXPECT_EQ(outcome.out, "before\n");
  EXPECT_EQ(outcome.err.rfind("skimbler: runtime error " + std::to_string(ENXIO) +
                                  ": no terminal for the selection screen",
                              0),
            0u)
      << outcome.err;
}

}  // namespace
