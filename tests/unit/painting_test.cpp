/*
 * Checks what the painting functions leave on the in-memory console's screen. A test stores names
 * and lays them out, paints, then reads cells back with RowText or At. Those two count in screen
 * coordinates, while the cursor and the moves count inside the text window: with the window at 2,
 * 2, its cell 1, 1 is screen cell 2, 2. Names run down the columns, so grid row r shows slot r,
 * then r + rows, and so on.
 */
#include "picker/painting.h"

#include <gtest/gtest.h>

#include "picker/column_layout.h"
#include "picker_fixture.h"

namespace {

// Each of these fills one cell on the screen but takes three UTF-8 bytes in RowText, so byte
// offsets into a framed row run ahead of its columns.
const std::string kTop = "\u2554", kTopRight = "\u2557", kBottomLeft = "\u255a",
                  kBottomRight = "\u255d", kEdge = "\u2550", kSide = "\u2551";

std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

TEST(DrawFrame, CentresTheTitleBetweenDoubleLineCorners) {
  PickerFixture f;
  DrawFrame(f.console, 1, 23, 1, 79, "12345678");
  const ScreenModel& screen = f.console.Screen();
  // 77 cells lie between the corners. The title leaves 69 of them, 34 before it and the odd one
  // extra after it. The closing blank is column 80, outside the frame.
  EXPECT_EQ(screen.RowText(1),
            kTop + Repeat(kEdge, 34) + "12345678" + Repeat(kEdge, 35) + kTopRight + " ");
  for (std::int16_t row = 2; row <= 22; ++row)
    EXPECT_EQ(screen.RowText(row), kSide + std::string(77, ' ') + kSide + " ") << row;
  EXPECT_EQ(screen.RowText(23), kBottomLeft + Repeat(kEdge, 77) + kBottomRight + " ");
  EXPECT_EQ(f.console.CursorColumn(), 80);
  EXPECT_EQ(f.console.CursorRow(), 23);
}

TEST(DrawFrame, TitleColumnFollowsItsLength) {
  struct Case {
    std::size_t length;
    std::int16_t first_column;
  };
  // The title starts at 2 + (77 - length) / 2, rounded down: length 62 gives 2 + 7 = 9. At length
  // 77 it fills the line, and the glyphs on either side are the corners.
  for (Case c : {Case{37, 22}, Case{77, 2}, Case{62, 9}, Case{1, 40}}) {
    PickerFixture f;
    DrawFrame(f.console, 1, 23, 1, 79, std::string(c.length, 't'));
    const ScreenModel& screen = f.console.Screen();
    EXPECT_TRUE(screen.At(static_cast<std::int16_t>(c.first_column - 1), 1).IsGlyph);
    auto length = static_cast<std::int16_t>(c.length);
    for (std::int16_t i = 0; i < length; ++i)
      EXPECT_EQ(screen.At(static_cast<std::int16_t>(c.first_column + i), 1).Byte, 't');
    EXPECT_TRUE(screen.At(static_cast<std::int16_t>(c.first_column + length), 1).IsGlyph);
  }
}

TEST(DrawFrame, NameBytesThatLookLikeBoxCodesStayBytes) {
  PickerFixture f;
  // Eight cells lie between these corners, so a title of one byte stands at column 2 + 7 / 2 = 5.
  DrawFrame(f.console, 1, 3, 1, 10, "\xc9");
  EXPECT_FALSE(f.console.Screen().At(5, 1).IsGlyph);
  EXPECT_EQ(f.console.Screen().At(5, 1).Byte, 0xC9);
}

void LayOut(PickerFixture& f, const std::vector<std::string>& names, bool select_mode) {
  f.state.Options.SelectMode = select_mode;
  f.SetNames(names);
  // NormaliseNames is not run here, so the longest length is worked out from the names as given;
  // it stays 0 for an empty list.
  std::int16_t longest = 0;
  for (const auto& n : names)
    longest = std::max<std::int16_t>(longest, static_cast<std::int16_t>(n.size()));
  LayOutColumns(f.state.Grid, select_mode, longest);
}

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  // Starting at 1010 keeps the number at four digits, so each name is 12 long, which gives 4
  // columns to select and 5 to list once there are 17 names.
  for (int i = 0; i < count; ++i) names.push_back("file" + std::to_string(1010 + i) + ".txt");
  return names;
}

TEST(PaintRow, PaintsMarkBlankAndNameAtEachColumnAndNothingElse) {
  PickerFixture f;
  LayOut(f, Names(17), true);  // 4 columns of 5 rows; the last column has 2 names
  f.state.Grid.Names[6].Selected = 1;
  f.console.SetTextWindow(2, 2, 78, 22);
  f.console.MoveCursor(1, 1);
  // The # signs show which cells PaintRow leaves alone.
  f.console.Write(std::string(77, '#'));
  // The cursor starts away from the first cell, so PaintRow has to place it for each column
  // itself.
  f.console.MoveCursor(30, 1);
  PaintRow(f.console, f.state.Grid, f.state.Options.SelectMode, 1);
  std::string row = f.console.Screen().RowText(2).substr(1, 77);
  std::string expected(77, '#');
  // Window column 2 is offset 1 here. The columns are 5 long, so row 1 shows slots 1, 6, 11 and
  // 16, and slot 6 is the marked one.
  expected.replace(1, 14, "- file1010.txt");
  expected.replace(20, 14, "s file1015.txt");
  expected.replace(39, 14, "- file1020.txt");
  expected.replace(58, 14, "- file1025.txt");
  EXPECT_EQ(row, expected);
  EXPECT_EQ(f.console.CursorColumn(), 59 + 14);
  f.console.MoveCursor(1, 5);
  PaintRow(f.console, f.state.Grid, f.state.Options.SelectMode, 5);
  // Slot 20, in column 4 of row 5, has no name. Its window column 59 is screen column 60, which is
  // offset 59.
  EXPECT_EQ(f.console.Screen().RowText(6).substr(59, 3), "-  ");  // a blank cell: mark, blank
}

TEST(PaintRow, ListModeCellIsABlankAndTheName) {
  PickerFixture f;
  LayOut(f, Names(3), false);
  f.console.MoveCursor(1, 1);
  PaintRow(f.console, f.state.Grid, f.state.Options.SelectMode, 2);
  EXPECT_EQ(f.console.Screen().RowText(1).substr(0, 16), "  file1011.txt  ");
}

// A mark drawn where the cursor stands shows as PaintRow would show that cell's mark, and
// the cursor stays on it.
TEST(DrawMoves, AMarkShowsAsThePaintedCellWouldAndKeepsTheCursorOnIt) {
  struct Case {
    bool select_mode;
    std::uint8_t selected;
    char shown;
  };
  for (Case c : {Case{true, 1, 's'}, Case{true, 0, '-'}, Case{false, 0, ' '}}) {
    PickerFixture f;
    LayOut(f, Names(3), c.select_mode);
    f.state.Grid.Names[2].Selected = c.selected;
    f.console.SetTextWindow(2, 2, 78, 22);
    f.console.MoveCursor(1, 2);
    // Without the # a mark drawn as a blank, as list mode expects, could not be told from a cell
    // never drawn.
    f.console.Write("#");
    ScreenMoves moves = {{ScreenMove::Kind::Cursor, 1, 2, 0}, {ScreenMove::Kind::Mark, 1, 2, 2}};
    DrawMoves(f.console, f.state.Grid, c.select_mode, moves);
    EXPECT_EQ(f.console.Screen().At(2, 3).Byte, c.shown) << c.select_mode;
    EXPECT_EQ(f.console.CursorColumn(), 1);
    EXPECT_EQ(f.console.CursorRow(), 2);
    EXPECT_TRUE(moves.empty());  // drawn once
  }
}

// A scroll brings its row in at the window's edge, the other rows moving one line.
TEST(DrawMoves, ScrollsPaintTheRowThatComesIntoView) {
  PickerFixture f;
  LayOut(f, Names(200), true);  // 4 columns of 50 rows
  f.console.SetTextWindow(2, 2, 78, 22);
  PaintFirstRows(f.console, f.state.Grid, true);
  // Window row 21 is the last one and takes in grid row 22, whose first name is 1010 + 21 =
  // file1031.txt; the top line then shows grid row 2.
  ScreenMoves moves = {{ScreenMove::Kind::ScrollUp, 2, 21, 22}};
  DrawMoves(f.console, f.state.Grid, true, moves);
  EXPECT_EQ(f.console.Screen().RowText(2).substr(2, 14), "- file1011.txt");
  EXPECT_EQ(f.console.Screen().RowText(22).substr(2, 14), "- file1031.txt");
  moves = {{ScreenMove::Kind::ScrollDown, 2, 1, 1}};
  DrawMoves(f.console, f.state.Grid, true, moves);
  EXPECT_EQ(f.console.Screen().RowText(2).substr(2, 14), "- file1010.txt");
  EXPECT_EQ(f.console.Screen().RowText(22).substr(2, 14), "- file1030.txt");
}

TEST(PrintNameGrid, PrintsEveryRowFromTheCursorWithoutClearing) {
  PickerFixture f;
  LayOut(f, Names(17), false);  // 5 columns of 4 rows
  f.console.Write("earlier output");
  f.console.WriteLineEnd();
  PrintNameGrid(f.console, f.state.Grid, f.state.Options.SelectMode);
  EXPECT_EQ(f.console.OperationCounts().ClearWindows, 0);
  const char* const expected[] = {
      "earlier output",
      "  file1010.txt   file1014.txt   file1018.txt   file1022.txt   file1026.txt",
      "  file1011.txt   file1015.txt   file1019.txt   file1023.txt",
      "  file1012.txt   file1016.txt   file1020.txt   file1024.txt",
      "  file1013.txt   file1017.txt   file1021.txt   file1025.txt",
      ""};
  for (std::int16_t row = 1; row <= 6; ++row) {
    std::string text = f.console.Screen().RowText(row);
    EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), expected[row - 1]) << row;
  }
  EXPECT_EQ(f.console.CursorRow(), 6);
  EXPECT_EQ(f.console.CursorColumn(), 1);
}

TEST(PrintNameGrid, NoRowsPrintNothing) {
  PickerFixture f;
  LayOut(f, {}, false);
  PrintNameGrid(f.console, f.state.Grid, f.state.Options.SelectMode);
  EXPECT_EQ(f.console.Transcript(), "");
}

}  // namespace
