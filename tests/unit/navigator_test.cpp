/*
 * Drives the selection grid's navigator with key bytes and reads back its place, marks and screen.
 * Prepare lays out the names and starts a navigation at noon; Press then moves the clock by its
 * gap, handles one byte, draws the moves and checks the invariants, byte after byte. Entries run
 * down the columns, so with 20 rows entry 42 is column 3, row 2. Time passes only where a test
 * moves it, so keys pressed without a gap fall in the same instant.
 */
#include "picker/navigator.h"

#include <gtest/gtest.h>

#include "navigator_fixture.h"
#include "picker/selection_screen.h"

namespace {

using Navigator = NavigatorFixture;

// Names a table row for what it holds.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

TEST_F(Navigator, FirstSMarksEntryOneAndMovesDown) {
  Prepare(NumberedNames(30), true);
  Press("s");
  EXPECT_EQ(state.Grid.Names[1].Selected, 1);
  EXPECT_EQ(s().EntryNo, 2);
  EXPECT_EQ(WindowRow(1).substr(1, 2), "s ");
  Press("s");  // a second quick s marks too: a mark ends the run
  EXPECT_EQ(state.Grid.Names[2].Selected, 1);
  // Up returns to entry 2, the blank clears its mark and moves on to 3; the later dash meets an
  // entry that is already unmarked and leaves it so.
  Press(kUp + " ");
  EXPECT_EQ(state.Grid.Names[2].Selected, 0);
  EXPECT_EQ(WindowRow(2).substr(1, 2), "- ");
  Press(kUp + "-");
  EXPECT_EQ(state.Grid.Names[2].Selected, 0);
}

TEST_F(Navigator, DownScrollsOneLineWithOneRowPainted) {
  Prepare(NumberedNames(200), true);  // 4 columns of 50 rows
  Press(std::string(20 * 2, '\0'));   // twenty 0 bytes: type-ahead that matches nothing
  // Reaches row 21, the window's last line; from there the cursor stays put and the text moves
  // under it.
  for (int i = 0; i < 20; ++i) Press(kDown);
  ASSERT_EQ(s().ScreenRow, 21);
  console.ResetCounts();
  Press(kDown);
  EXPECT_EQ(s().RowNo, 22);
  EXPECT_EQ(s().ScreenRow, 21);
  EXPECT_EQ(TopRow(), 2);
  EXPECT_EQ(console.OperationCounts().DeleteLines, 1);
  EXPECT_EQ(console.OperationCounts().InsertLines, 0);
  EXPECT_EQ(console.OperationCounts().Writes, 4 * 3);  // mark, blank and name of each column
}

TEST_F(Navigator, ColumnWrapsAtTheEndsOfAColumn) {
  Prepare(NumberedNames(120), true);  // 4 columns of 30 rows
  Press(kEnd.substr(0, 1));
  for (int i = 0; i < 29; ++i) Press(kDown);
  EXPECT_EQ(TopRow(), 10);
  Press(kDown);
  EXPECT_EQ(s().ColumnNo, 2);
  EXPECT_EQ(s().RowNo, 1);
  EXPECT_EQ(TopRow(), 1);
  Press(kUp);
  EXPECT_EQ(s().ColumnNo, 1);
  EXPECT_EQ(s().RowNo, 30);
  EXPECT_EQ(TopRow(), 10);
}

TEST_F(Navigator, EdgesOfTheGridChangeNothing) {
  Prepare(NumberedNames(17), true);  // 4 columns of 5 rows, 3 blank cells
  Press(kUp + kLeft);
  EXPECT_EQ(s().EntryNo, 1);
  Press(kEnd);
  // 17 names still fill 4 columns of 5, and End goes to the last cell, blank or not.
  EXPECT_EQ(s().EntryNo, 20);
  EXPECT_EQ(state.Grid.Names[20].Name(), "");
  Press(kDown + kRight);
  EXPECT_EQ(s().EntryNo, 20);
  Press(kHome);
  EXPECT_EQ(s().EntryNo, 1);
}

// The place expected after keys pressed from entry 1. Its three numbers are tied: top is row -
// screen_row + 1, as in 31 - 11 + 1 = 21.
struct PageCase {
  const char* name;
  int names;  // four columns of names/4 rows
  std::string keys;
  int row;
  int screen_row;
  int top;
};

void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class Paging : public NavigatorFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Paging, LandsWhereThePageRulesSay) {
  const PageCase& c = GetParam();
  Prepare(NumberedNames(c.names), true);
  Press(c.keys);
  EXPECT_EQ(s().RowNo, c.row);
  EXPECT_EQ(s().ScreenRow, c.screen_row);
  EXPECT_EQ(TopRow(), c.top);
  EXPECT_EQ(s().ColumnNo, 1);
}

std::string Times(int n, const std::string& key) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// A full page moves the top row by 20 and sets the cursor on window row 11: top 1 becomes 21 and
// the cursor row 31, then 41 and 51. Where too few rows are left, the cursor goes to the end of
// the column instead: with 30 rows, to row 30 under top 10. With 20 or 21 rows the window holds
// the whole column, so the top stays 1. A page up that reaches the top lands on row 1, not 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, Paging,
    ::testing::Values(
        PageCase{"down_from_row_5_of_100", 400, Times(4, kDown) + kPageDown, 31, 11, 21},
        PageCase{"down_from_row_5_of_30_to_the_last", 120, Times(4, kDown) + kPageDown, 30, 21, 10},
        PageCase{"down_twice_in_100", 400, Times(2, kPageDown), 51, 11, 41},
        PageCase{"up_from_row_51_of_100", 400, Times(2, kPageDown) + kPageUp, 31, 11, 21},
        PageCase{"up_twice_from_row_51_to_the_top", 400, Times(2, kPageDown) + Times(2, kPageUp), 1,
                 1, 1},
        PageCase{"down_in_20_rows_to_the_last", 80, kPageDown, 20, 20, 1},
        PageCase{"down_in_21_rows_to_the_last", 84, kPageDown, 21, 21, 1},
        PageCase{"up_in_21_rows_to_the_first", 84, kPageDown + kPageUp, 1, 1, 1},
        PageCase{"home_after_end", 400, kEnd + kHome, 1, 1, 1}),
    RowName<PageCase>);

TEST_F(Navigator, HomeAndEndWalkFromAnywhere) {
  Prepare(NumberedNames(400), true);
  Press(kRight + kRight + Times(50, kDown) + kEnd);
  EXPECT_EQ(s().EntryNo, 400);
  EXPECT_EQ(TopRow(), 80);
  Press(kHome);
  EXPECT_EQ(s().EntryNo, 1);
  EXPECT_EQ(TopRow(), 1);
}

TEST_F(Navigator, CapitalCursorLettersMoveAndSmallOnesSearch) {
  std::vector<std::string> names = {"alpha", "beta", "gamma", "hotel", "india",
                                    "kilo",  "mike", "oscar", "papa",  "quebec"};
  Prepare(names, true);
  // P, H and G are also the scan codes of Down, Up and Home, so the capitals act like the second
  // byte of those keys. The gap of 200 lets each small letter start a new run.
  Press("P", 200);
  EXPECT_EQ(s().EntryNo, 2);
  Press("H", 200);
  EXPECT_EQ(s().EntryNo, 1);
  Press("h", 200);
  EXPECT_EQ(s().EntryNo, 4);
  Press("q", 200);
  EXPECT_EQ(s().EntryNo, 10);
  Press("G", 200);
  EXPECT_EQ(s().EntryNo, 1);
}

TEST_F(Navigator, ExtendedKeysMoveOnceAndFunctionKeysNotAtAll) {
  Prepare(NumberedNames(40), true);
  Press(kDown + kDown + kUp);
  EXPECT_EQ(s().EntryNo, 2);
  Press(kF1);
  EXPECT_EQ(s().EntryNo, 2);
}

TEST_F(Navigator, TypeAheadWalksByColumnsThenRows) {
  std::vector<std::string> names = NumberedNames(80);  // 4 columns of 20 rows
  names[4] = "target.txt";
  Prepare(names, true);
  // Sorted, "target.txt" is last: entry 80, column 4, row 20.
  Press("t");
  EXPECT_EQ(s().EntryNo, 80);
  EXPECT_EQ(s().ColumnNo, 4);
  Press("n", 100);  // a new run after a second: back to the first "n"
  EXPECT_EQ(s().EntryNo, 1);
}

TEST_F(Navigator, TypeAheadTargetInAnEarlierColumnAndLowerRow) {
  Prepare(NumberedNames(80), true);
  Press(kRight + kRight + kDown);  // entry 42: column 3, row 2
  Press("name0019", 10);           // entry 19: column 1, row 19
  EXPECT_EQ(s().EntryNo, 19);
  EXPECT_EQ(s().RowNo, 19);
}

// A time of day on the test clock.
struct DayTime {
  int hour, minute, second, hundredths;
};

constexpr DayTime kNoon{12, 0, 0, 0};

struct TimingCase {
  const char* name;
  DayTime start;  // when the navigation starts
  std::string first;
  int gap;
  std::string second;
  int expect_entry;
  bool marked;  // entry 1 marked by the second key
};

void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

class TypeAheadTiming : public NavigatorFixture, public ::testing::WithParamInterface<TimingCase> {
 protected:
  // Called after Prepare, which has already started a navigation at noon; this replaces it with
  // one that begins at the case's time.
  void StartAt(const DayTime& t) {
    console.TimeOfDay().Set(t.hour, t.minute, t.second, t.hundredths);
    Start(state.Options.SelectMode);
  }
};

TEST_P(TypeAheadTiming, PrefixRunsAndTheSRule) {
  const TimingCase& c = GetParam();
  Prepare({"apple", "as.txt", "b", "bc", "c", "sun"}, true);
  StartAt(c.start);
  Press(c.first);
  Press(c.second, c.gap);
  EXPECT_EQ(s().EntryNo, c.expect_entry);
  // An s that marks entry 1 moves down to entry 2, and one that extends a to as finds entry 2, so
  // only the mark tells the two apart.
  EXPECT_EQ(state.Grid.Names[1].Selected != 0, c.marked);
}

// The limits are met from both sides: an s extends a run at 49 hundredths and marks at 50, while
// another letter extends it at 99 and starts anew at 100. Across midnight the clock falls from
// 8639980 to 10, which must still count as 30. A failed x stays in the prefix, so a b after 50
// looks for xb and finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeAheadTiming,
    ::testing::Values(
        TimingCase{"s_0_30_s_after_a_extends", kNoon, "a", 30, "s", 2, false},
        TimingCase{"capital_s_0_49_s_after_a_extends", kNoon, "a", 49, "S", 2, false},
        TimingCase{"s_0_50_s_after_a_marks", kNoon, "a", 50, "s", 2, true},
        TimingCase{"c_0_99_s_after_b_extends", kNoon, "b", 99, "c", 4, false},
        TimingCase{"c_1_s_after_b_starts_anew", kNoon, "b", 100, "c", 5, false},
        TimingCase{"b_soon_after_a_failed_x_finds_nothing", kNoon, "x", 50, "b", 1, false},
        TimingCase{"b_1_s_after_a_failed_x_starts_anew", kNoon, "x", 100, "b", 3, false},
        TimingCase{
            "s_0_30_s_after_a_across_midnight_extends", {23, 59, 59, 80}, "a", 30, "s", 2, false},
        TimingCase{
            "c_0_99_s_after_b_across_midnight_extends", {23, 59, 59, 50}, "b", 99, "c", 4, false},
        TimingCase{
            "c_1_s_after_b_across_midnight_starts_anew", {23, 59, 59, 50}, "b", 100, "c", 5, false},
        TimingCase{"first_s_just_after_midnight_marks", {0, 0, 5, 0}, "", 10, "s", 2, true},
        TimingCase{"first_s_across_midnight_marks", {23, 59, 58, 0}, "", 300, "s", 2, true}),
    RowName<TimingCase>);

TEST_F(Navigator, AfterAHandledKeyTheNextCharacterStartsANewRun) {
  Prepare({"apple", "as.txt", "b", "bc", "c"}, true);
  Press("b");
  Press(kUp + "c");  // at once, but the arrow ended the run
  EXPECT_EQ(s().EntryNo, 5);
}

struct PauseCase {
  const char* name;
  int hundredths;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << c.name;
}

// However long the pause, it reads as long: no wrap makes it look recent.
class LongPause : public NavigatorFixture, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(LongPause, SAfterTheLastTypeAheadCharacterMarks) {
  Prepare({"alpha", "as", "b"}, true);
  Press("a");
  Press("s", GetParam().hundredths);
  // Extending to as would also end on entry 2, so the mark is what proves the run was over.
  EXPECT_EQ(state.Grid.Names[1].Selected, 1);
  EXPECT_EQ(s().EntryNo, 2);
}

TEST_P(LongPause, LetterAfterTheLastTypeAheadCharacterStartsANewRun) {
  Prepare({"apple", "as.txt", "b", "bc", "c"}, true);
  Press("b");
  Press("c", GetParam().hundredths);
  EXPECT_EQ(s().EntryNo, 5);
}

TEST_P(LongPause, LetterAfterAnArrowWithTheLastSThatLongAgoStartsANewRun) {
  Prepare({"alpha", "apple", "bravo", "charlie"}, true);
  Press("c");
  Press(kHome);
  Press("s");  // marks entry 1: the run ended with Home
  ASSERT_EQ(s().EntryNo, 2);
  console.TimeOfDay().Advance(GetParam().hundredths);
  Press(kUp);  // its 0 byte starts a run of its own
  Press("b");  // at once, but the arrow ended that run
  EXPECT_EQ(s().EntryNo, 3);
}

// Several values stand around 32768 and 65536, where a 16-bit count would wrap: 65536 would read
// as 0 and pass for no pause at all. All stay below a day, 8640000 hundredths, since the clock
// tells only the time of day.
INSTANTIATE_TEST_SUITE_P(
    Pauses, LongPause,
    ::testing::Values(PauseCase{"a_minute", 6000}, PauseCase{"exactly_327_68_s", 32768},
                      PauseCase{"five_and_a_half_minutes", 33000},
                      PauseCase{"four_hundred_seconds", 40000},
                      PauseCase{"just_under_655_36_s", 65535}, PauseCase{"exactly_655_36_s", 65536},
                      PauseCase{"eleven_minutes", 66000}, PauseCase{"an_hour", 360000},
                      PauseCase{"twenty_three_hours", 23 * 360000}),
    RowName<PauseCase>);

TEST_F(Navigator, FailedPrefixMatchesNothingUntilAPause) {
  Prepare({"alpha", "bravo", "xray"}, true);
  Press("q");
  Press("x", 50);
  EXPECT_EQ(s().EntryNo, 1);
  Press("x", 100);
  EXPECT_EQ(s().EntryNo, 3);
}

TEST_F(Navigator, PrefixKeepsItsFirst77Characters) {
  std::string long_name(48, 'l');
  Prepare({"a", long_name}, true);
  // One hundredth apart, all 100 characters belong to one run, and the last 23 are not stored.
  Press(std::string(100, 'l'), 1);
  EXPECT_EQ(s().TypeAheadPrefix.size(), 77u);
  EXPECT_EQ(s().EntryNo, 2);  // found while the prefix fitted, then it outgrew every name
}

TEST_F(Navigator, FirstLetterOfTheCurrentNameMovesNothing) {
  Prepare({"alpha", "beta"}, true);
  Press("a");
  EXPECT_EQ(s().EntryNo, 1);
}

TEST_F(Navigator, OutsideSelectModeBlankAndDashMoveAndSSearches) {
  Prepare({"alpha", "beta", "sierra", "tango"}, false);
  Press(" ");
  EXPECT_EQ(s().EntryNo, 2);
  Press("-");
  EXPECT_EQ(s().EntryNo, 3);
  EXPECT_EQ(state.Grid.Names[1].Selected, 0);
  // Home ends the run and goes back to entry 1; in select mode the s would mark that entry and
  // stop at 2.
  Press(kHome + "s");
  EXPECT_EQ(s().EntryNo, 3);
  Press(kHome + "S");
  EXPECT_EQ(s().EntryNo, 3);
}

TEST_F(Navigator, EnterAcceptsAndEscapeAborts) {
  Prepare({"a"}, true);
  Press("x");
  EXPECT_FALSE(s().Done);
  Press("\r");
  EXPECT_TRUE(s().Done);
  EXPECT_TRUE(s().Accepted);
  Prepare({"a"}, true);
  Press("\x1b");
  EXPECT_TRUE(s().Done);
  EXPECT_FALSE(s().Accepted);
}

TEST_F(Navigator, EmptyListMovesNowhereAndStillEnds) {
  Prepare({}, true);
  Press(kDown + kEnd + kPageDown + kPageUp + kHome + kRight + "x");
  // 60 is past the 50 within which an s would extend the x, so this s is a mark, and it is drawn
  // even though no name is there.
  Press("s", 60);
  EXPECT_EQ(s().EntryNo, 1);
  EXPECT_EQ(console.Screen().RowText(2).substr(2, 1), "s");  // at ColumnX[1] of window row 1
  Press("\r");
  EXPECT_TRUE(s().Accepted);
}

TEST_F(Navigator, NavigateNamesRunsTheKeyLoopUntilEnter) {
  Prepare({"a", "b", "c"}, true);
  // NavigateNames reads the keys itself, and the fixture's own navigation is unused. The script
  // must end in Enter: once it ran out, Esc would end the loop as an abort.
  console.QueueKeys("s" + kDown + "s\r");
  EXPECT_TRUE(NavigateNames(console, console.TimeOfDay(), state.Grid, state.Options.SelectMode));
  EXPECT_EQ(state.Grid.Names[1].Selected, 1);
  EXPECT_EQ(state.Grid.Names[2].Selected, 0);
  EXPECT_EQ(state.Grid.Names[3].Selected, 1);
}

}  // namespace
