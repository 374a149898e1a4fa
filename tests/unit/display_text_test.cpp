/*
 * Lays out rows of byte cells and frame glyphs as terminal text and checks the result in two ways.
 * The table tests go through ExpectRows, which compares the joined text with the expected one and
 * then hands the row to ExpectSound for the rules that hold whatever the input. The random rows
 * have no expected text, so they go to ExpectSound alone. Columns count from 1, and a cell's own
 * column is its position in the row; a character narrower than its bytes leaves the text after it
 * short of that column until padding makes it up.
 */
#include "console/display_text.h"

#include <gtest/gtest.h>

#include "utf8_locale_test.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

// Makes one text cell per byte, not per character: U+00F6 becomes the two cells C3 and B6 but
// shows in one column. The padding cases rest on that difference.
std::vector<Cell> Cells(std::string_view bytes) {
  std::vector<Cell> cells;
  // The cast is needed because a plain char does not convert to std::uint8_t inside braces without
  // a narrowing error.
  for (char c : bytes) cells.push_back(Cell{static_cast<std::uint8_t>(c), false});
  return cells;
}

// Takes the row by value, so a chain of additions builds on a temporary and a named row on the
// left stays as it was. The true marks the cell as a glyph, which keeps its code from being read
// as a text byte.
std::vector<Cell> operator+(std::vector<Cell> a, FrameGlyph g) {
  a.push_back(Cell{static_cast<std::uint8_t>(g), true});
  return a;
}

std::vector<Cell> operator+(std::vector<Cell> a, std::string_view bytes) {
  for (const Cell& c : Cells(bytes)) a.push_back(c);
  return a;
}

std::string Shown(const std::vector<DisplayCell>& row) {
  std::string text;
  for (const DisplayCell& d : row) text += d.Text;
  return text;
}

// Walks the text with the decoder under test. An unprintable ASCII byte passes here because
// ExpectSound looks for control bytes itself. The false says that no more bytes follow, so a cut
// sequence at the end has length 1 rather than 0 and the loop moves on.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    DisplayChar ch = DecodeDisplayChar(s.substr(i), TextCharset::Utf8, false);
    if (!ch.Printable && static_cast<std::uint8_t>(s[i]) >= 0x80) return false;
    i += ch.Length;
  }
  return true;
}

// What must hold of every laid-out row: one display cell per cell, columns that follow on
// from each other and texts that never start past their cell's own column, and no byte that could
// drive a terminal.
void ExpectSound(const std::vector<Cell>& cells, const std::vector<DisplayCell>& row,
                 TextCharset charset, const std::string& label) {
  // A fatal check leaves only this function, not the test that called it; the random test
  // therefore asks HasFailure after its calls.
  ASSERT_EQ(row.size(), cells.size()) << label;
  std::int16_t next = 1;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const DisplayCell& d = row[i];
    EXPECT_EQ(d.Column, next) << label << " cell " << i + 1;
    // A cell without text is exempt because of wide characters: after a two-column character at
    // cell 1, its second byte at cell 2 already stands at column 3.
    EXPECT_TRUE(d.Text.empty() || d.Column <= static_cast<std::int16_t>(i + 1))
        << label << " cell " << i + 1;
    // A cell may show nothing only as part of an earlier one; otherwise a byte of the row would
    // vanish without a mark.
    EXPECT_TRUE(!d.Text.empty() || d.Joined) << label << " cell " << i + 1;
    next = static_cast<std::int16_t>(d.Column + d.Width);
  }
  std::string text = Shown(row);
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<std::uint8_t>(text[i]);
    EXPECT_FALSE(b < 0x20 || b == 0x7f) << label << " control byte " << int(b);
    EXPECT_TRUE(charset == TextCharset::Utf8 || b < 0x80) << label;
    // A C1 control in UTF-8 form.
    bool c1 = b == 0xc2 && i + 1 < text.size() && static_cast<std::uint8_t>(text[i + 1]) < 0xa0;
    EXPECT_FALSE(c1) << label;
  }
  EXPECT_TRUE(charset == TextCharset::Bytes || IsValidUtf8(text)) << label;
}

class DisplayTextTest : public Utf8LocaleTest {
 protected:
};

struct RowCase {
  const char* Label;
  std::vector<Cell> Input;
  std::string Expected;
  std::vector<int> KeepColumn;  // cells (from 1) that must start at their own column
};

// Lays out each case and checks its text, its general soundness and the listed columns. A cell
// left out of KeepColumn may stand to the left of its own column.
void ExpectRows(const std::vector<RowCase>& cases, TextCharset charset, const GlyphForms& glyphs) {
  for (const RowCase& c : cases) {
    std::vector<DisplayCell> row = LayOutRow(c.Input, charset, glyphs);
    EXPECT_EQ(Shown(row), c.Expected) << c.Label;
    ExpectSound(c.Input, row, charset, c.Label);
    for (int column : c.KeepColumn) {
      // Guards the index below against a column listed past the row's end; a failure here also
      // skips the cases that follow.
      ASSERT_LE(column, static_cast<int>(row.size())) << c.Label;
      EXPECT_EQ(row[static_cast<std::size_t>(column - 1)].Column, column)
          << c.Label << " cell " << column;
    }
  }
}

TEST_F(DisplayTextTest, ControlsAndEscapesShowAsQuestionMarks) {
  // In the CSI case two bytes become one mark, so the text runs one column short. The gap before y
  // grows from two blanks to three, which puts y, the ninth cell, back at column 9. The NUL case
  // gives its length because a view made from the bare literal would stop at the NUL.
  ExpectRows(
      {
          {"plain ASCII", Cells("abc ~"), "abc ~", {5}},
          {"an escape sequence cannot clear", Cells("a\x1b[2Jb"), "a?[2Jb", {6}},
          {"bell, DEL, tab, CR", Cells("\x07\x7f\t\r"), "????", {4}},
          {"NUL", Cells(std::string_view("x\0y", 3)), "x?y", {3}},
          {"C1 control CSI, then padding in the gap",
           Cells("\xc2\x9b"
                 "2J x  y"),
           "?2J x   y",
           {9}},
          {"C1 NEL", Cells("\xc2\x85."), "?.", {}},
      },
      TextCharset::Utf8, UnicodeGlyphForms());
}

TEST_F(DisplayTextTest, InvalidUtf8IsOneMarkPerByte) {
  // One mark per byte means that no width is lost: after the four bytes F4 90 80 80 the letter
  // stays at column 5 without padding. The literals are split before the letter a because it is a
  // hex digit and would be taken into the escape. A glyph cell ends a sequence just as the row's
  // end does.
  ExpectRows(
      {
          {"byte FF",
           Cells("\xff"
                 "a"),
           "?a",
           {2}},
          {"lone continuation",
           Cells("\x80"
                 "a"),
           "?a",
           {2}},
          {"overlong slash",
           Cells("\xc0\xaf"
                 "a"),
           "??a",
           {3}},
          {"overlong three-byte",
           Cells("\xe0\x80\xaf"
                 "a"),
           "???a",
           {4}},
          {"surrogate",
           Cells("\xed\xa0\x80"
                 "a"),
           "???a",
           {4}},
          {"past U+10FFFF",
           Cells("\xf4\x90\x80\x80"
                 "a"),
           "????a",
           {5}},
          {"F5 lead",
           Cells("\xf5\x80"
                 "a"),
           "??a",
           {3}},
          {"truncated before ASCII",
           Cells("\xc3"
                 "a"),
           "?a",
           {2}},
          {"truncated three-byte",
           Cells("\xe4\xb8"
                 "a"),
           "??a",
           {3}},
          {"cut by the row's end", Cells("ab\xc3"), "ab?", {3}},
          {"cut by a frame glyph", Cells("\xc3") + FrameGlyph::Vertical, "?\u2551", {2}},
      },
      TextCharset::Utf8, UnicodeGlyphForms());
}

// The gap after a name (two blanks or more, a frame glyph, the row's end) makes up what the
// name's characters are narrower than its bytes; a single blank inside a name does not.
TEST_F(DisplayTextTest, NarrowCharactersArePaddedInTheGapAfterTheirName) {
  // In the first case the name fills six cells but five columns. The blank at cell 7 therefore
  // starts at column 6 and takes two columns, which brings the dash at cell 10 back to column 10.
  // The two CJK characters are six bytes in four columns, so their gap grows by two.
  ExpectRows(
      {
          {"umlaut keeps the next column",
           Cells("- b\xc3\xb6"
                 "b   - x"),
           "- b\xc3\xb6"
           "b    - x",
           {8, 10, 12}},
          {"a blank after an umlaut stays one blank",
           Cells("- na\xc3\xafve caf\xc3\xa9.c  - x"),
           "- na\xc3\xafve caf\xc3\xa9.c    - x",
           {18, 20}},
          {"a blank after wide CJK stays one blank",
           Cells("\xe6\x97\xa5\xe6\x9c\xac x.txt  - y"),
           "\xe6\x97\xa5\xe6\x9c\xac x.txt    - y",
           {15, 17}},
          {"two narrow characters, one padding",
           Cells("\xc3\xa4\xc3\xb6 x  y"),
           "\xc3\xa4\xc3\xb6 x    y",
           {9}},
          {"combining accent", Cells("e\xcc\x81 x  y"), "e\xcc\x81 x    y", {8}},
          {"a name with two blanks in it is padded at the first",
           Cells("\xc3\xb6  x  y"),
           "\xc3\xb6   x  y",
           {5, 7}},
          {"no blank: the rest stays short", Cells("\xc3\xb6xy"), "\xc3\xb6xy", {}},
          {"a blank at the row's end", Cells("\xc3\xb6 "), "\xc3\xb6  ", {}},
          {"padding before a frame glyph",
           Cells("\xc3\xb6") + FrameGlyph::Vertical,
           "\xc3\xb6 \u2551",
           {}},
          {"a blank before a frame glyph",
           Cells("a \xc3\xb6 ") + FrameGlyph::Vertical,
           "a \xc3\xb6  \u2551",
           {6}},
          {"bidi override is not shown",
           Cells("\xe2\x80\xae"
                 "ab c  d"),
           "?ab c    d",
           {10}},
          {"zero-width space is not shown", Cells("a\xe2\x80\x8b b  c"), "a? b    c", {9}},
          {"C1 control inside a name", Cells("a\xc2\x85 b  c"), "a? b   c", {8}},
          {"noncharacter", Cells("\xef\xbf\xbf x  y"), "? x    y", {8}},
          // glibc has no width for an unassigned code point; musl gives it a column.
          {"unassigned code point",
           Cells("\xcd\xb8 x  y"),
           wcwidth(0x378) < 0 ? "? x   y" : "\xcd\xb8 x   y",
           {7}},
      },
      TextCharset::Utf8, UnicodeGlyphForms());
}

// Text written between two column moves flows: its gaps are not padded (the move after it
// makes the row up), only a frame glyph catches up with its column.
TEST_F(DisplayTextTest, TextBetweenMovesIsPaddedOnlyAtAFrameGlyph) {
  std::vector<Cell> cells = Cells("\xc3\xb6  x ") + FrameGlyph::Vertical;
  std::vector<DisplayCell> row =
      LayOutRow(cells, TextCharset::Utf8, UnicodeGlyphForms(), RowPadding::AtGlyphs);
  EXPECT_EQ(Shown(row), "\xc3\xb6  x  \u2551");
  EXPECT_EQ(row[3].Column, 3) << "the x right after the blanks";
  // The row has seven cells, but the glyph's cell starts at column 6: the blank that makes up for
  // the umlaut is part of that cell's text, and the glyph itself lands in column 7.
  EXPECT_EQ(row.back().Column, 6) << "the glyph at its own column";
}

TEST_F(DisplayTextTest, CombiningCharacterJoinsItsBase) {
  std::vector<DisplayCell> row =
      LayOutRow(Cells("e\xcc\x81"), TextCharset::Utf8, UnicodeGlyphForms());
  // Fatal, because the checks below index up to the third cell. The accent's two bytes are the
  // second and third cells; both join the letter, and the accent takes no column of its own.
  ASSERT_EQ(row.size(), 3u);
  EXPECT_FALSE(row[0].Joined);
  EXPECT_TRUE(row[1].Joined);
  EXPECT_EQ(row[1].Width, 0);
  EXPECT_TRUE(row[2].Joined);
  EXPECT_TRUE(row[2].Text.empty());
}

TEST_F(DisplayTextTest, NonUtf8LocaleShowsOnlyAscii) {
  // Without UTF-8 the two bytes C3 B6 are two marks instead of one character, so z keeps column 4
  // and nothing needs padding.
  ExpectRows(
      {
          {"high bytes", Cells("a\xc3\xb6z"), "a??z", {4}},
          {"controls", Cells("\x1b[H"), "?[H", {}},
      },
      TextCharset::Bytes, AsciiGlyphForms());
}

TEST_F(DisplayTextTest, FrameGlyphsTakeTheirForm) {
  // The empty row gives the chain a vector on its left, which both operators need.
  std::vector<Cell> frame = Cells("") + FrameGlyph::TopLeft + FrameGlyph::Horizontal +
                            FrameGlyph::TopRight + " " + FrameGlyph::Vertical +
                            FrameGlyph::BottomLeft + FrameGlyph::BottomRight;
  // A name byte equal to a DOS corner code is a byte, not a corner.
  frame = frame + "\xc9";
  EXPECT_EQ(Shown(LayOutRow(frame, TextCharset::Utf8, UnicodeGlyphForms())),
            "\u2554\u2550\u2557 \u2551\u255a\u255d?");
  EXPECT_EQ(Shown(LayOutRow(frame, TextCharset::Bytes, AsciiGlyphForms())), "+=+ |++?");

  // The forms are listed corners first, then the horizontal and the vertical line. The flag must
  // reach glyph cells alone: a terminal in its line-drawing set would draw an ordinary letter as a
  // line.
  GlyphForms line_drawing{{"l", "k", "m", "j", "q", "x"}, true};
  std::vector<DisplayCell> row = LayOutRow(frame, TextCharset::Bytes, line_drawing);
  EXPECT_EQ(Shown(row), "lqk xmj?");
  EXPECT_TRUE(row[0].LineDrawing);
  EXPECT_FALSE(row[3].LineDrawing);
  EXPECT_FALSE(row[7].LineDrawing);
}

TEST_F(DisplayTextTest, DecodeWaitsForTheRestOfAnUnfinishedSequence) {
  // Length 0 asks the caller to wait for more input. Once no more can come, the first byte is
  // given up as a sequence of length 1, so a loop over the text still advances.
  EXPECT_EQ(DecodeDisplayChar("\xe4\xb8", TextCharset::Utf8, true).Length, 0u);
  EXPECT_EQ(DecodeDisplayChar("\xe4\xb8", TextCharset::Utf8, false).Length, 1u);
  // A byte that cannot continue the sequence makes it invalid at once.
  DisplayChar bad = DecodeDisplayChar(
      "\xe4"
      "a",
      TextCharset::Utf8, true);
  EXPECT_EQ(bad.Length, 1u);
  EXPECT_FALSE(bad.Printable);
}

// Random rows of bytes likely to trouble a terminal keep every property above.
TEST_F(DisplayTextTest, RandomRowsStaySound) {
  static const std::uint8_t kInteresting[] = {0x00, 0x1b, 0x07, 0x7f, 0x80, 0x9b, 0xbf, 0xc0,
                                              0xc2, 0xc3, 0xcc, 0xe0, 0xe2, 0xe4, 0xed, 0xef,
                                              0xf0, 0xf4, 0xf5, 0xff, ' ',  '[',  'a'};
  // A fixed seed gives the same rows on every run, so the round number in a label is enough to
  // find a failing row again.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::vector<Cell> cells;
    std::size_t length = random() % 81;
    for (std::size_t i = 0; i < length; ++i) {
      // Of the 40 values, 0 gives a glyph, 1 to 23 index the 23 listed bytes and 24 to 39 give a
      // random byte. A byte added to the list needs the bound 24 moved with it.
      auto pick = static_cast<std::uint32_t>(random() % 40);
      if (pick == 0)
        cells.push_back(Cell{static_cast<std::uint8_t>(random() % 6), true});
      else if (pick < 24)
        cells.push_back(Cell{kInteresting[pick - 1], false});
      else
        cells.push_back(Cell{static_cast<std::uint8_t>(random()), false});
    }
    std::string label = "round " + std::to_string(round);
    ExpectSound(cells, LayOutRow(cells, TextCharset::Utf8, UnicodeGlyphForms()), TextCharset::Utf8,
                label);
    ExpectSound(cells, LayOutRow(cells, TextCharset::Bytes, AsciiGlyphForms()), TextCharset::Bytes,
                label);
    if (HasFailure()) break;
  }
}

// A row of frame glyphs, blanks and printable ASCII is laid out by a shorter way; a control
// byte after it sends the same cells the general way. Both must lay them out alike.
TEST_F(DisplayTextTest, AsciiRowsLayOutAsTheGeneralWayDoes) {
  GlyphForms line_drawing = AsciiGlyphForms();
  line_drawing.LineDrawing = true;
  const GlyphForms forms[] = {UnicodeGlyphForms(), AsciiGlyphForms(), line_drawing};
  std::mt19937 random(777);
  for (int round = 0; round < 2000; ++round) {
    std::vector<Cell> cells;
    std::size_t length = random() % 80;
    for (std::size_t i = 0; i < length; ++i) {
      auto pick = static_cast<std::uint32_t>(random() % 10);
      if (pick == 0)
        cells.push_back(Cell{static_cast<std::uint8_t>(random() % 6), true});
      else if (pick < 5)
        cells.push_back(Cell{' ', false, random() % 2 == 0});
      else
        cells.push_back(Cell{static_cast<std::uint8_t>(0x21 + random() % 94), false});
    }
    // Three sets of forms and two paddings, chosen by remainders of 3 and 2, meet in all six pairs
    // within any six rounds.
    const GlyphForms& glyphs = forms[round % 3];
    auto padding = round % 2 == 0 ? RowPadding::AtGapsAndGlyphs : RowPadding::AtGlyphs;
    // The extra place is for the cell appended below to choose the way.
    std::vector<LaidCell> shorter(length + 1), general(length + 1);
    std::vector<Cell> plain = cells, mixed = cells;
    plain.push_back(Cell{' ', false});
    mixed.push_back(Cell{0x01, false});
    LayOutRowCells(plain, TextCharset::Utf8, glyphs, padding, shorter);
    LayOutRowCells(mixed, TextCharset::Utf8, glyphs, padding, general);
    // Compares just the cells both rows share; the appended blank and control byte differ by
    // design.
    ASSERT_EQ(std::memcmp(shorter.data(), general.data(), length * sizeof(LaidCell)), 0)
        << "round " << round;
  }
}

}  // namespace
