#include "picker/navigator.h"

#include <gtest/gtest.h>

#include "navigator_fixture.h"

namespace {

using Navigator = NavigatorFixture;

TEST_F(Navigator, FirstSMarksEntryOneAndMovesDown) {
  Prepare(NumberedNames(30), true);
  Press("s");
  EXPECT_EQ(state.Names[1].Selected, 1);
  EXPECT_EQ(s().EntryNo, 2);
  EXPECT_EQ(WindowRow(1).substr(1, 2), "s ");
  Press("s");  // a second quick s marks too: a mark ends the run
  EXPECT_EQ(state.Names[2].Selected, 1);
  Press(kUp + " ");
  EXPECT_EQ(state.Names[2].Selected, 0);
  EXPECT_EQ(WindowRow(2).substr(1, 2), "- ");
  Press(kUp + "-");
  EXPECT_EQ(state.Names[2].Selected, 0);
}

TEST_F(Navigator, DownScrollsOneLineWithOneRowPainted) {
  Prepare(NumberedNames(200), true);  // 4 columns of 50 rows
  Press(std::string(20 * 2, '\0'));   // twenty 0 bytes: type-ahead that matches nothing
  for (int i = 0; i < 20; ++i) Press(kDown);
  ASSERT_EQ(s().ScreenRow, 21);
  console.ResetCounts();
  Press(kDown);
  EXPECT_EQ(s().RowNo, 22);
  EXPECT_EQ(s().ScreenRow, 21);
  EXPECT_EQ(TopRow(), 2);
  EXPECT_EQ(console.counts().DeleteLines, 1);
  EXPECT_EQ(console.counts().InsertLines, 0);
  EXPECT_EQ(console.counts().Writes, 4 * 3);  // mark, blank and name of each column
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
  EXPECT_EQ(s().EntryNo, 20);
  EXPECT_EQ(state.Names[20].NameLength, 0);
  Press(kDown + kRight);
  EXPECT_EQ(s().EntryNo, 20);
  Press(kHome);
  EXPECT_EQ(s().EntryNo, 1);
}

struct PageCase {
  int names;  // four columns of names/4 rows
  std::string keys;
  int row;
  int screen_row;
  int top;
};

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

INSTANTIATE_TEST_SUITE_P(
    Cases, Paging,
    ::testing::Values(PageCase{400, Times(4, kDown) + kPageDown, 31, 11, 21},
                      PageCase{120, Times(4, kDown) + kPageDown, 30, 21, 10},
                      PageCase{400, Times(2, kPageDown), 51, 11, 41},
                      PageCase{400, Times(2, kPageDown) + kPageUp, 31, 11, 21},
                      PageCase{400, Times(2, kPageDown) + Times(2, kPageUp), 1, 1, 1},
                      PageCase{80, kPageDown, 20, 20, 1}, PageCase{84, kPageDown, 21, 21, 1},
                      PageCase{84, kPageDown + kPageUp, 1, 1, 1},
                      PageCase{400, kEnd + kHome, 1, 1, 1}));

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

struct TimingCase {
  std::string first;
  int gap;
  std::string second;
  int expect_entry;
  bool marked;  // entry 1 marked by the second key
};

class TypeAheadTiming : public NavigatorFixture,
                        public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TypeAheadTiming, PrefixRunsAndTheSRule) {
  const TimingCase& c = GetParam();
  Prepare({"apple", "as.txt", "b", "bc", "c", "sun"}, true);
  Press(c.first);
  Press(c.second, c.gap);
  EXPECT_EQ(s().EntryNo, c.expect_entry);
  EXPECT_EQ(state.Names[1].Selected != 0, c.marked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypeAheadTiming,
    ::testing::Values(TimingCase{"a", 30, "s", 2, false}, TimingCase{"a", 49, "S", 2, false},
                      TimingCase{"a", 50, "s", 2, true}, TimingCase{"b", 99, "c", 4, false},
                      TimingCase{"b", 100, "c", 5, false}, TimingCase{"x", 50, "b", 1, false},
                      TimingCase{"x", 100, "b", 3, false}));

TEST_F(Navigator, AfterAHandledKeyTheNextCharacterStartsANewRun) {
  Prepare({"apple", "as.txt", "b", "bc", "c"}, true);
  Press("b");
  Press(kUp + "c");  // at once, but the arrow ended the run
  EXPECT_EQ(s().EntryNo, 5);
}

TEST_F(Navigator, SRead400SecondsBackMakesTheNextCharacterExtendTheOldPrefix) {
  Prepare({"alpha", "apple", "bravo", "charlie"}, true);
  Press("c");
  Press(kHome);
  Press("s");  // marks entry 1: the run ended with Home
  ASSERT_EQ(s().EntryNo, 2);
  console.clock().Advance(40000);
  Press(kUp);  // its 0 byte lands in the prefix: 410 s back reads negative
  Press("b");  // extends the prefix that ends with the 0 byte: matches nothing
  EXPECT_EQ(s().EntryNo, 1);
}

TEST_F(Navigator, SAfter400SecondsStillExtendsTheRun) {
  Prepare({"alpha", "as", "b"}, true);
  Press("a");
  Press("s", 40000);
  EXPECT_EQ(s().EntryNo, 2);
  EXPECT_EQ(state.Names[1].Selected, 0);
}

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
  EXPECT_EQ(state.Names[1].Selected, 0);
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
  Press("s", 60);
  EXPECT_EQ(s().EntryNo, 1);
  EXPECT_EQ(console.screen().RowText(2).substr(2, 1), "s");  // at ColumnX[1] of window row 1
  Press("\r");
  EXPECT_TRUE(s().Accepted);
}

TEST_F(Navigator, NavigateNamesRunsTheKeyLoopUntilEnter) {
  Prepare({"a", "b", "c"}, true);
  console.QueueKeys("s" + kDown + "s\r");
  EXPECT_TRUE(NavigateNames(state));
  EXPECT_EQ(state.Names[1].Selected, 1);
  EXPECT_EQ(state.Names[2].Selected, 0);
  EXPECT_EQ(state.Names[3].Selected, 1);
}

}  // namespace
