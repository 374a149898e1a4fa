/*
 * Checks the lower-casing, the sort order and the column layout of collected names. The sorting
 * tests fill a fixture's grid, let NormaliseNames make the shown forms where case matters, then
 * run SortNames over slots 1 to n and read the result back. A slot carries the shown name, the
 * kept name as it was found and the mark, and the three must move together. The layout tests are
 * table driven: LayOutColumns must give the columns, rows and blank slots stated for a name count,
 * longest length and mode.
 */
#include "picker/ordering.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <random>

#include "picker/column_layout.h"
#include "picker_fixture.h"
#include "tests/support/sort_orders.h"

namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& names) {
  PickerFixture f;
  f.SetNames(names);
  NormaliseNames(f.state.Grid);
  SortNames(f.state.Grid.Names, 1, f.state.Grid.SlotCount);
  return f.Names();
}

TEST(Ordering, DigitsComeAfterLettersAndPunctuationBeforeThem) {
  // The end of a name sorts before any character, so file precedes file1. Digits compare one at a
  // time, not as a number: file10 comes before file9 because 1 is below 9.
  EXPECT_EQ(Sorted({"file9", "file10", "file1", "file"}),
            (std::vector<std::string>{"file", "file1", "file10", "file9"}));
  EXPECT_EQ(Sorted({"a1.txt", "a.txt", "9lives", "Zed", "_x", "-y"}),
            (std::vector<std::string>{"-y", "_x", "a.txt", "a1.txt", "zed", "9lives"}));
  EXPECT_EQ(Sorted({"b", "", "a"}), (std::vector<std::string>{"", "a", "b"}));
  EXPECT_EQ(Sorted({"same", "other", "same"}), (std::vector<std::string>{"other", "same", "same"}));
}

TEST(Ordering, NoByteOfANameIsChanged) {
  // UTF-8 uses 176..185 inside characters; they stay as they are, and only A to Z lower.
  std::string umlaut = "\xc3\xb6l";  // öl
  // The literal is split because a hex escape takes in every hex digit after it: the C would
  // become part of the number.
  std::string degree =
      "\xc2\xb0"
      "C";  // °C
  std::vector<std::string> names = Sorted({umlaut, degree, "\xb2", "\xc4"});
  // Plain byte order replaces the grid's own, so the check is on the bytes alone and not on where
  // the sort puts high ones. Only the C after the degree sign changes, to c.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"\xb2",
                                             "\xc2\xb0"
                                             "c",
                                             "\xc3\xb6l", "\xc4"}));
}

TEST(Ordering, LowerCasesOnlyAToZAndReportsTheLongest) {
  PickerFixture f;
  // '@' and '[' stand just outside A to Z.
  f.SetNames({"ABC.TXT", "\xc3\x84Z", "x", "@[Z]1"});
  // The length returned is in bytes: 7 is ABC.TXT, while \xc3\x84Z counts 3.
  EXPECT_EQ(NormaliseNames(f.state.Grid), 7);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"abc.txt", "\xc3\x84z", "x", "@[z]1"}));
  EXPECT_EQ(f.state.Grid.Names.KeptName(1), "ABC.TXT");
}

// Names are lowered several bytes at a time: every byte value at every place of a long name.
TEST(Ordering, LowersEveryByteValueAtEveryPlace) {
  for (int place = 0; place < 20; ++place) {
    std::vector<std::string> names;
    std::vector<std::string> lowered;
    for (int value = 0; value < 256; ++value) {
      std::string name = "MixedCase@[Z]`{zA~" + std::string("\x80\xc1\xda\xff");
      // Value 0 puts a NUL inside the name. The string carries its length, so the name stays 22
      // bytes and is compared whole.
      name[static_cast<std::size_t>(place)] = static_cast<char>(value);
      std::string low = name;
      for (char& c : low) c = static_cast<char>(LowerCaseChar(static_cast<std::uint8_t>(c)));
      names.push_back(name);
      lowered.push_back(low);
    }
    PickerFixture f;
    f.SetNames(names);
    NormaliseNames(f.state.Grid);
    EXPECT_EQ(f.Names(), lowered) << place;
  }
}

TEST(Ordering, MarksTravelWithTheirNames) {
  PickerFixture f;
  f.SetNames({"c", "a", "b"});
  f.state.Grid.Names[1].Selected = 1;
  // The order c, a, b becomes a, b, c, so the mark set on slot 1 must turn up on slot 3 and be
  // gone from slot 1.
  SortNames(f.state.Grid.Names, 1, 3);
  EXPECT_EQ(f.state.Grid.Names[3].Name(), "c");
  EXPECT_EQ(f.state.Grid.Names[3].Selected, 1);
  EXPECT_EQ(f.state.Grid.Names.KeptName(3), "c");
  EXPECT_EQ(f.state.Grid.Names[1].Selected, 0);
}

// Names of n characters, in every order that matters for a middle-pivot partition.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // Counts in base 26 over the first three letters, the fourth staying a: 27 gives abba and 676
    // gives baaa. Up to 17576 names come out distinct and ascending, so the list is its own
    // expected sort result.
    std::string name(4, 'a');
    name[0] = static_cast<char>('a' + i / 676 % 26);
    name[1] = static_cast<char>('a' + i / 26 % 26);
    name[2] = static_cast<char>('a' + i % 26);
    names.push_back(name);
  }
  return names;
}

TEST(Ordering, SortsEveryOrderOfAFullTable) {
  std::vector<std::string> ordered = Numbered(kMaxEntries);
  std::vector<std::string> reversed(ordered.rbegin(), ordered.rend());
  std::vector<std::string> shuffled = ordered;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::vector<std::string> organ;
  for (std::size_t i = 0; i < ordered.size(); i += 2) organ.push_back(ordered[i]);
  // Takes the odd places downwards and ends when 1 - 2 wraps to a huge unsigned value: six names
  // go in as 0 2 4 5 3 1. This needs an even kMaxEntries, as an odd one would put the even places
  // in twice.
  for (std::size_t i = ordered.size() - 1; i < ordered.size(); i -= 2) organ.push_back(ordered[i]);
  std::vector<std::string> equal(kMaxEntries, "same");
  for (const auto& input : {ordered, reversed, shuffled, organ}) EXPECT_EQ(Sorted(input), ordered);
  EXPECT_EQ(Sorted(equal), equal);
}

// The kept names after a sort of names that differ in case or past the shown 48 bytes.
std::vector<std::string> KeptAfter(const std::vector<std::string>& names) {
  PickerFixture f;
  f.SetNames(names);
  NormaliseNames(f.state.Grid);
  auto count = static_cast<std::int16_t>(names.size());
  SortNames(f.state.Grid.Names, 1, count);
  std::vector<std::string> kept;
  for (std::int16_t k = 1; k <= count; ++k) kept.emplace_back(f.state.Grid.Names.KeptName(k));
  return kept;
}

// Equal names (in the shown, lower-cased form) end in the order that the partition sort
// around the middle entry leaves them in, as the design's sort does.
TEST(Ordering, EqualNamesEndAsThePartitionSortLeavesThem) {
  std::string x(48, 'x');
  // Four names tie as a.txt. With the third of six as pivot and equal names swapped too, b.txt
  // changes places with A.TXT, then A.txt with a.TXT, and the left part of two swaps once more. A
  // stable sort would put A.txt first and fail here.
  EXPECT_EQ(KeptAfter({"b.txt", "A.txt", "a.txt", "c", "a.TXT", "A.TXT"}),
            (std::vector<std::string>{"a.TXT", "A.TXT", "a.txt", "A.txt", "b.txt", "c"}));
  // These tie because they differ only past the 48 bytes that are compared.
  EXPECT_EQ(KeptAfter({x + "1", "y", x + "2", x + "3", "a", x}),
            (std::vector<std::string>{"a", x + "3", x, x + "1", x + "2", "y"}));
  EXPECT_EQ(KeptAfter({"Same", "other", "SAME", "same", "sAme"}),
            (std::vector<std::string>{"other", "same", "sAme", "Same", "SAME"}));
  // n000 to n099 twice, N and n, in a scattered order: which of each pair comes first.
  std::vector<std::string> pairs;
  // 37 shares no factor with 100, so the first hundred steps give each number once (0, 37, 74, 11
  // and so on) with N, and the second hundred repeat them in the same order with n.
  for (int i = 0; i < 200; ++i) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", i * 37 % 100);
    pairs.push_back((i < 100 ? "N" : "n") + std::string(digits));
  }
  const std::string first_of_each =
      "nNNnnnnNNNNNnNNNnnnNnnNnnnnnnNNnnnNnNNnNNNNNnnnnnNnnnnNnnnNNNnnnnnNNnNNNNNnNnNnnnnNnNnnNnnN"
      "NNnnNnNNN";
  std::vector<std::string> kept = KeptAfter(pairs);
  // Stops on a wrong count, since the loop below reads up to kept[199].
  ASSERT_EQ(kept.size(), 200u);
  for (std::size_t k = 0; k < 100; ++k) {
    EXPECT_EQ(kept[2 * k].substr(1), kept[2 * k + 1].substr(1)) << k;
    EXPECT_EQ(kept[2 * k][0], first_of_each[k]) << kept[2 * k];
  }
}

TEST(Ordering, SortsTheOrderWorstForTheMiddlePivot) {
  // Every partition finds the largest name in the middle: as deep as the count would go if
  // both parts were sorted by recursion.
  std::vector<std::string> ordered = Numbered(kTableSlots);
  Ranks ranks = MiddlePivotWorst(kTableSlots);
  std::vector<std::string> input;
  for (int rank : ranks) input.push_back(ordered[static_cast<std::size_t>(rank)]);
  PickerFixture f;
  for (std::size_t i = 0; i < input.size(); ++i)
    f.state.Grid.Names.Store(static_cast<std::int16_t>(i + 1), {}, input[i]);
  f.state.Grid.SlotCount = kTableSlots;
  SortNames(f.state.Grid.Names, 1, kTableSlots);
  EXPECT_EQ(f.Names(), ordered);
}

struct LayoutCase {
  int names;
  int longest;
  bool select_mode;
  int columns;
  int rows;
  std::vector<std::int16_t> column_x;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, FillsWholeColumnsWithBlankCells) {
  const LayoutCase& c = GetParam();
  PickerFixture f;
  std::vector<std::string> names;
  for (int i = 0; i < c.names; ++i)
    names.push_back(std::string(static_cast<std::size_t>(c.longest), 'n'));
  f.SetNames(names);
  // Zeroed so that the entry after the last expected column can show that no further column was
  // set.
  f.state.Grid.ColumnX.fill(0);
  LayOutColumns(f.state.Grid, c.select_mode, static_cast<std::int16_t>(c.longest));
  EXPECT_EQ(f.state.Grid.ColumnCount, c.columns);
  EXPECT_EQ(f.state.Grid.RowCount, c.rows);
  EXPECT_EQ(f.state.Grid.SlotCount, c.rows * c.columns);
  for (std::size_t i = 0; i < c.column_x.size(); ++i)
    EXPECT_EQ(f.state.Grid.ColumnX[i + 1], c.column_x[i]) << "column " << i + 1;
  EXPECT_EQ(f.state.Grid.ColumnX[c.column_x.size() + 1], 0);
  // These slots fill up the rectangle: 17 names in 4 columns of 5 rows leave 18, 19 and 20 blank
  // and unmarked.
  for (std::int16_t k = static_cast<std::int16_t>(c.names + 1); k <= f.state.Grid.SlotCount; ++k) {
    EXPECT_EQ(f.state.Grid.Names[k].Name(), "");
    EXPECT_EQ(f.state.Grid.Names[k].Selected, 0);
  }
}

std::vector<std::int16_t> Steps(int count, int first, int step) {
  std::vector<std::int16_t> x;
  for (int i = 0; i < count; ++i) x.push_back(static_cast<std::int16_t>(first + i * step));
  return x;
}

// The expected numbers fit a width of 77. From 17 names on, the columns are 77 / (longest + 4) to
// select and 77 / (longest + 2) to view, and they stand 77 / columns apart. For 17 names of 12 to
// select, 77 / 16 gives 4 columns, 19 apart, and 17 / 4 rounded up gives 5 rows. The cases with 0
// and 16 names expect a single column.
INSTANTIATE_TEST_SUITE_P(Cases, Layout,
                         ::testing::Values(LayoutCase{0, 0, true, 1, 0, {2}},
                                           LayoutCase{16, 12, true, 1, 16, {2}},
                                           LayoutCase{17, 12, true, 4, 5, {2, 21, 40, 59}},
                                           LayoutCase{17, 12, false, 5, 4, {2, 17, 32, 47, 62}},
                                           LayoutCase{1200, 12, true, 4, 300, {2, 21, 40, 59}},
                                           LayoutCase{17, 35, true, 1, 17, {2}},
                                           LayoutCase{17, 0, true, 19, 1, Steps(19, 2, 4)},
                                           LayoutCase{1200, 1, false, 25, 48, Steps(25, 2, 3)},
                                           LayoutCase{1200, 0, false, 38, 32, Steps(38, 2, 2)},
                                           LayoutCase{1199, 0, true, 19, 64, Steps(19, 2, 4)},
                                           LayoutCase{1195, 6, true, 7, 171, Steps(7, 2, 11)}),
                         [](const ::testing::TestParamInfo<LayoutCase>& row) {
                           const LayoutCase& c = row.param;
                           return std::to_string(c.names) + "NamesOf" + std::to_string(c.longest) +
                                  (c.select_mode ? "ToSelect" : "ToView");
                         });

}  // namespace
