/*
 * Checks the bytes LineOutput sends for text, frame glyphs and column moves. Columns start at 1
 * and advance by one for each byte written, while the object also tracks where the terminal's
 * cursor really stands. UTF-8 text makes the two drift apart, and the next move or glyph makes up
 * the difference with blanks. This state carries over between calls, so each table case gets a new
 * object, and a terminal width is set before anything is written.
 */
#include "console/terminal_line_output.h"

#include <gtest/gtest.h>

#include "tests/support/emulated_terminal.h"
#include "utf8_locale_test.h"

#include <clocale>
#include <functional>
#include <string>
#include <vector>

namespace {

class LineOutputTest : public Utf8LocaleTest {
 protected:
};

// The ANSI caps without the character set put on first, which has a test of its own.
TerminalCaps AnsiCapsOnTheirSet() {
  TerminalCaps caps = AnsiTerminalCaps();
  // Left in, this sequence would go out before the first bytes and have to head the expected
  // texts.
  caps.NormalCharset.clear();
  return caps;
}

LineOutput Utf8Lines() {
  return LineOutput(TextCharset::Utf8, UnicodeGlyphForms(), AnsiCapsOnTheirSet(), "\r\n");
}

struct LineCase {
  const char* Label;
  // Calls made on a new LineOutput, which appends its bytes to the string.
  std::function<void(LineOutput&, std::string&)> Steps;
  std::string Expected;
};

TEST_F(LineOutputTest, SendsWhatTheTerminalShouldShow) {
  const std::vector<LineCase> cases = {
      {"plain line",
       [](LineOutput& l, std::string& o) {
         l.Write("hello", o);
         l.WriteLineEnd(o);
       },
       "hello\r\n"},
      {"a move after a narrow character is made up with blanks",
       [](LineOutput& l, std::string& o) {
         // The literal is split because a hex escape takes in every hex digit after it, and the b
         // that follows would count as one.
         l.Write(
             "- b\xc3\xb6"
             "b",
             o);
         // Six bytes show as five columns, so the cursor stands at 6 and four blanks reach column
         // 10.
         l.MoveToColumn(10, o);
         l.Write("- x", o);
       },
       "- b\xc3\xb6"
       "b    - x"},
      {"a blank in a name stays one blank; the move after the name makes it up",
       [](LineOutput& l, std::string& o) {
         l.Write("na\xc3\xafve caf\xc3\xa9.c", o);
         // The 14 bytes show as 12 columns, so going from 13 to 17 takes four blanks. The blank
         // inside the name made up nothing.
         l.MoveToColumn(17, o);
         l.Write("\xe6\x97\xa5\xe6\x9c\xac x", o);
         // The glyph's place goes by bytes: eight from column 17 end at 24, so it belongs in 25.
         // On the terminal they took only six columns, 17 to 22, and two blanks fill the gap.
         l.WriteGlyph(FrameGlyph::Vertical, o);
       },
       "na\xc3\xafve caf\xc3\xa9.c    \xe6\x97\xa5\xe6\x9c\xac x  \u2551"},
      {"moving back uses backspaces",
       [](LineOutput& l, std::string& o) {
         l.Write("abcdef", o);
         // After six characters the cursor stands at 7, four backspaces from column 3.
         l.MoveToColumn(3, o);
         l.Write("X", o);
       },
       "abcdef\b\b\b\bX"},
      {"controls never reach the terminal",
       [](LineOutput& l, std::string& o) { l.Write("a\x1b[2J\r\n\x9b", o); }, "a?[2J???"},
      {"a character split over two writes stays whole",
       [](LineOutput& l, std::string& o) {
         // An incomplete character is held back until the next write brings the rest of it.
         l.Write("\xc3", o);
         l.Write("\xb6", o);
       },
       "\xc3\xb6"},
      {"an unfinished character at the line end is invalid",
       [](LineOutput& l, std::string& o) {
         // The line end rules out a second byte, so the one held back goes out as a question mark.
         l.Write("a\xc3", o);
         l.WriteLineEnd(o);
       },
       "a?\r\n"},
      {"past 80 columns the line wraps as the screen does",
       [](LineOutput& l, std::string& o) { l.Write(std::string(81, 'x'), o); },
       std::string(80, 'x') + "\r\nx"},
      {"frame glyphs",
       [](LineOutput& l, std::string& o) {
         l.WriteGlyph(FrameGlyph::TopLeft, o);
         l.WriteGlyph(FrameGlyph::Horizontal, o);
       },
       "\u2554\u2550"},
      {"after a line read the column starts again",
       [](LineOutput& l, std::string& o) {
         l.Write("\xc3\xb6", o);
         // Sends nothing itself, but counting starts again at column 1, so the move to 3 is two
         // blanks.
         l.StartLine();
         l.MoveToColumn(3, o);
       },
       "\xc3\xb6  "},
  };
  for (const LineCase& c : cases) {
    LineOutput line = Utf8Lines();
    std::string out;
    c.Steps(line, out);
    line.Finish(out);
    EXPECT_EQ(out, c.Expected) << c.Label;
  }
}

TEST_F(LineOutputTest, LineDrawingGlyphsAreWrappedInTheSetSwitch) {
  // Vertical is the last of the six forms, "x". The caps name only the switch into and out of the
  // set, so nothing goes out ahead of the text.
  LineOutput line(TextCharset::Bytes, GlyphForms{{"l", "k", "m", "j", "q", "x"}, true},
                  TerminalCaps{.EnterLineDrawing = "\x1b(0", .ExitLineDrawing = "\x1b(B"}, "\r\n");
  std::string out;
  line.Write("\xc3\xb6", out);
  line.WriteGlyph(FrameGlyph::Vertical, out);
  EXPECT_EQ(out, "??\x1b(0x\x1b(B");
}

TEST_F(LineOutputTest, LinesAndWrapsEndWithTheLineEndItWasGiven) {
  // Where the lines go to a pipe with SKIMBLER_LINE_END=lf, the console gives LF alone.
  LineOutput line(TextCharset::Utf8, UnicodeGlyphForms(), AnsiCapsOnTheirSet(), "\n");
  std::string out;
  line.Write("a\xc3", out);
  line.WriteLineEnd(out);
  line.WriteLineEnd(out);
  // The wrap after 80 columns uses the same line end as WriteLineEnd.
  line.Write(std::string(81, 'x'), out);
  line.Finish(out);
  EXPECT_EQ(out, "a?\n\n" + std::string(80, 'x') + "\nx");
}

}  // namespace

namespace {

// After a full line the cursor waits on the last column of a terminal 80 wide, and stands
// past it on a wider one: a move back counts from where it really is.
TEST_F(LineOutputTest, AMoveBackFromAFullLineCountsFromTheTerminalsEdge) {
  for (int columns : {80, 100, 0}) {
    LineOutput line = Utf8Lines();
    line.SetTerminalColumns(columns);
    std::string out;
    line.Write(std::string(80, 'x'), out);
    // Drops the full line so that out holds the move alone.
    out.clear();
    line.MoveToColumn(2, out);
    // At 80 columns the cursor waits on column 80, and 80 - 2 = 78. Otherwise it stands on 81, and
    // 81 - 2 = 79; a width of 0 counts like the wider terminal.
    EXPECT_EQ(out, std::string(columns == 80 ? 78 : 79, '\b')) << columns << " columns";
  }
}

}  // namespace

namespace {

// A character on the last column of a terminal 80 wide leaves the cursor waiting there to
// wrap: a move onto that column must end the wait, or the next character lands on the next
// line.
TEST_F(LineOutputTest, AMoveOntoTheColumnTheCursorWaitsOnKeepsTheNextCharacterThere) {
  struct MoveCase {
    const char* Label;
    int Columns;
    std::function<void(LineOutput&, std::string&)> Steps;
  };
  const std::vector<MoveCase> cases = {
      {"after a glyph moved to the last column", 80,
       [](LineOutput& l, std::string& o) {
         l.MoveToColumn(80, o);
         l.WriteGlyph(FrameGlyph::Horizontal, o);
         // By LineOutput's count the glyph moved the cursor on to 81, but on the terminal it is
         // still waiting on column 80.
         l.MoveToColumn(80, o);
         l.WriteGlyph(FrameGlyph::TopLeft, o);
       }},
      {"after a full line", 80,
       [](LineOutput& l, std::string& o) {
         l.Write(std::string(80, 'x'), o);
         l.MoveToColumn(80, o);
         l.WriteGlyph(FrameGlyph::TopLeft, o);
       }},
      {"on a wider terminal nothing waits", 100,
       [](LineOutput& l, std::string& o) {
         l.Write(std::string(80, 'x'), o);
         l.MoveToColumn(80, o);
         l.WriteGlyph(FrameGlyph::TopLeft, o);
       }},
  };
  for (const MoveCase& c : cases) {
    LineOutput line = Utf8Lines();
    line.SetTerminalColumns(c.Columns);
    std::string out;
    c.Steps(line, out);
    line.Finish(out);
    // The bytes are played to an emulated terminal because the cell the glyph lands in matters
    // here, not which bytes ended the wait.
    EmulatedTerminal terminal(5, c.Columns);
    terminal.Feed(out);
    EXPECT_EQ(terminal.CharAt(1, 80), 0x2554u) << c.Label;
    // Had the wait still held, the last glyph would have wrapped to this row.
    EXPECT_EQ(terminal.Row(2), "") << c.Label;
  }
}

}  // namespace
