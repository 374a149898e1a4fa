/*
 * Checks the screen model's rules for windows, cursor moves, wrapping and line edits, with no
 * terminal involved. The screen is 80 columns by 25 rows, counted from 1. SetTextWindow takes
 * screen positions and puts the cursor in the window's top-left cell, while MoveCursor counts from
 * the window, so (5, 6) in a window starting at (2, 2) is (6, 7) on the screen. The two
 * table-driven suites start from that position and check that a request which does not fit leaves
 * it as it was.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WindowCase {
  const char* Name;
  std::int16_t Left, Top, Right, Bottom;
  bool Taken;
};

class ScreenModelWindows : public ::testing::TestWithParam<WindowCase> {};

// A window that does not fit the screen, or is turned inside out, is ignored: the one
// before stays, and so does the cursor.
TEST_P(ScreenModelWindows, AreTakenOnlyWhenTheyFitTheScreen) {
  const WindowCase& c = GetParam();
  ScreenModel model;
  model.SetTextWindow(2, 2, 78, 22);
  // Leaves the window's first cell, so that a cursor sent home by a refused window would show.
  model.MoveCursor(5, 6);
  model.SetTextWindow(c.Left, c.Top, c.Right, c.Bottom);
  if (c.Taken) {
    EXPECT_EQ(model.WindowTop(), c.Top);
    EXPECT_EQ(model.WindowBottom(), c.Bottom);
    EXPECT_EQ(model.ScreenCursorColumn(), c.Left);
    EXPECT_EQ(model.ScreenCursorRow(), c.Top);
  } else {
    EXPECT_EQ(model.WindowTop(), 2);
    EXPECT_EQ(model.WindowBottom(), 22);
    EXPECT_EQ(model.ScreenCursorColumn(), 6);
    EXPECT_EQ(model.ScreenCursorRow(), 7);
  }
}

// OneCell shows that equal edges are allowed. RightBeforeLeft and BottomAboveTop miss by just one,
// 39 against 40 and 11 against 12.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenModelWindows,
                         ::testing::Values(WindowCase{"WholeScreen", 1, 1, 80, 25, true},
                                           WindowCase{"ReportWindow", 1, 1, 78, 25, true},
                                           WindowCase{"OneCell", 80, 25, 80, 25, true},
                                           WindowCase{"LeftOfTheScreen", 0, 2, 78, 22, false},
                                           WindowCase{"AboveTheScreen", 2, 0, 78, 22, false},
                                           WindowCase{"PastTheRightEdge", 2, 2, 81, 22, false},
                                           WindowCase{"PastTheBottom", 2, 2, 78, 26, false},
                                           WindowCase{"RightBeforeLeft", 40, 2, 39, 22, false},
                                           WindowCase{"BottomAboveTop", 2, 12, 78, 11, false}),
                         [](const ::testing::TestParamInfo<WindowCase>& row) {
                           // googletest builds the test's name from this, so it must be unique in
                           // the suite and made of letters and digits.
                           return row.param.Name;
                         });

struct MoveCase {
  const char* Name;
  std::int16_t Column, Row;
  std::int16_t ScreenColumn, ScreenRow;  // where the cursor ends, on the screen
};

class ScreenModelMoves : public ::testing::TestWithParam<MoveCase> {};

// In the list window (2, 2)-(78, 22), the cursor starting at window cell (5, 6).
TEST_P(ScreenModelMoves, StayInsideTheWindow) {
  const MoveCase& c = GetParam();
  ScreenModel model;
  model.SetTextWindow(2, 2, 78, 22);
  model.MoveCursor(5, 6);
  model.MoveCursor(c.Column, c.Row);
  EXPECT_EQ(model.ScreenCursorColumn(), c.ScreenColumn);
  EXPECT_EQ(model.ScreenCursorRow(), c.ScreenRow);
}

// The window is 77 columns by 21 rows, so its last cell (77, 21) is 2 + 77 - 1 = 78 and 2 + 21 - 1
// = 22 on the screen. One bad coordinate voids the good one too: (0, 3) leaves the row at 7
// instead of moving it to 4.
INSTANTIATE_TEST_SUITE_P(
    Moves, ScreenModelMoves,
    ::testing::Values(MoveCase{"TopLeftCell", 1, 1, 2, 2},
                      MoveCase{"BottomRightCell", 77, 21, 78, 22},
                      MoveCase{"ColumnZero", 0, 3, 6, 7}, MoveCase{"RowZero", 3, 0, 6, 7},
                      MoveCase{"PastTheRightEdge", 78, 3, 6, 7},
                      MoveCase{"BelowTheBottom", 3, 22, 6, 7}, MoveCase{"Negative", -1, -1, 6, 7}),
    [](const ::testing::TestParamInfo<MoveCase>& row) { return row.param.Name; });

TEST(ScreenModelTest, AFullRowWaitsAtTheEdgeAndWrapsOnlyWithTheNextCharacter) {
  ScreenModel model;
  model.SetTextWindow(1, 1, 78, 25);
  // On the bottom row a wrap has to scroll, so one that came too early would show up in
  // TakeScrolls.
  model.MoveCursor(1, 25);
  model.Write(std::string(78, 'x'));
  EXPECT_TRUE(model.TakeScrolls().empty());
  // One past the window's right edge: the row is full but the cursor has not wrapped.
  EXPECT_EQ(model.ScreenCursorColumn(), 79);
  EXPECT_EQ(model.RowText(25), std::string(78, 'x') + "  ");
  model.Write("y");
  std::vector<ScrollEvent> scrolls = model.TakeScrolls();
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].Top, 1);
  EXPECT_EQ(scrolls[0].Bottom, 25);
  EXPECT_EQ(scrolls[0].Lines, 1);
  EXPECT_EQ(model.RowText(24), std::string(78, 'x') + "  ");
  EXPECT_EQ(model.RowText(25), "y" + std::string(79, ' '));
}

TEST(ScreenModelTest, LineEditsMoveOnlyTheWindowsRowsBelowTheCursor) {
  ScreenModel model;
  for (std::int16_t row = 1; row <= 4; ++row) {
    model.MoveCursor(1, row);
    // Eighty characters fill the row and leave the cursor waiting; the next MoveCursor comes
    // before any wrap, so nothing scrolls.
    model.Write(std::string(80, static_cast<char>('a' + row - 1)));
  }
  model.SetTextWindow(2, 2, 79, 3);
  model.MoveCursor(1, 1);
  model.InsertLine();
  EXPECT_EQ(model.RowText(1), std::string(80, 'a'));
  // Columns 1 and 80 lie outside the window and keep their letters. The b's between them move down
  // to row 3 and push out the c's there.
  EXPECT_EQ(model.RowText(2), "b" + std::string(78, ' ') + "b");
  EXPECT_EQ(model.RowText(3), "c" + std::string(78, 'b') + "c");
  EXPECT_EQ(model.RowText(4), std::string(80, 'd'));
  model.DeleteLine();
  EXPECT_EQ(model.RowText(2), "b" + std::string(78, 'b') + "b");
  // The c's pushed out by the insert are gone, so the row that opens at the window's bottom is
  // blank.
  EXPECT_EQ(model.RowText(3), "c" + std::string(78, ' ') + "c");
}

}  // namespace
