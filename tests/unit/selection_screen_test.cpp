/*
 * Takes the selection screen from command line to written list, with a fake search, queued keys
 * and the in-memory console. ScreenFixture::Run keeps the order of a real run: parse, build the
 * names, show the screen, and write the list only if SelectNames returned true. The tests then
 * read the screen, the transcript and the list file. With an output name the list is framed and
 * can be marked; without one it is printed plainly or browsed, depending on its rows.
 */
#include "picker/selection_screen.h"

#include <gtest/gtest.h>

#include "picker/command_line.h"
#include "picker/name_collection.h"
#include "picker_fixture.h"
#include "tests/support/help_line.h"

namespace {

std::string Trimmed(const std::string& row) {
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

struct ScreenFixture : ::testing::Test, PickerFixture {
  void Run(const std::vector<std::string_view>& args, int names, const std::string& keys) {
    std::vector<FakeSearch::Entry> entries;
    for (int i = 0; i < names; ++i) entries.push_back({"FILE" + std::to_string(1000 + i) + ".TXT"});
    search.Results["*.*"] = entries;
    search.Results["memos/*.*"] = entries;
    // A failed ASSERT leaves Run only; the calling test still goes on to its own checks.
    ASSERT_EQ(ParseArgs(args), ParseOutcome::Continue);
    BuildNames();
    console.QueueKeys(keys);
    // As the run goes on: the list is written once the screen is done with.
    to_write = SelectNames(console, console.TimeOfDay(), state.Options, state.Grid);
    if (to_write) WriteList();
  }
  std::string Row(int row) {
    return Trimmed(console.Screen().RowText(static_cast<std::int16_t>(row)));
  }
  TempDir dir;
  bool to_write = false;
};

TEST_F(ScreenFixture, SelectModeDrawsFrameTitleHelpAndRows) {
  std::string out = dir.path + "/l.lst";
  Run({out}, 3, "\x1b");
  EXPECT_EQ(console.OperationCounts().ClearWindows, 1);
  std::string title = " Select names for the file: " + out.substr(0, 48) + " ";
  EXPECT_NE(Row(1).find(title), std::string::npos);
  // The mark, its blank and the name take 14 cells after one leading blank: 1 + 14 + 62 = 77
  // between the sides.
  EXPECT_EQ(Row(2), "\u2551 - file1000.txt" + std::string(62, ' ') + "\u2551");
  EXPECT_EQ(Row(4), "\u2551 - file1002.txt" + std::string(62, ' ') + "\u2551");
  EXPECT_EQ(Row(5), "\u2551" + std::string(77, ' ') + "\u2551");
  EXPECT_NE(console.Transcript().find(kHelpLine), std::string::npos);
  EXPECT_EQ(Row(24), "");  // the help line is blanked on the way out
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(dir.Read("l.lst"), "");  // Esc writes nothing
  EXPECT_FALSE(to_write);
}

TEST_F(ScreenFixture, EnterWritesTheMarkedNamesAndReportsOnRow24) {
  std::string out = dir.path + "/l.lst";
  Run({out}, 3, "s\r");
  EXPECT_TRUE(to_write);
  // The file gets the kept name in its own case, while the screen shows the lowered one.
  EXPECT_EQ(dir.Read("l.lst"), "FILE1000.TXT\r\n");
  EXPECT_EQ(Row(24), "Writing 1 file names to: " + out.substr(0, 48));
  EXPECT_EQ(Row(2), "\u2551 s file1000.txt" + std::string(62, ' ') + "\u2551");
}

TEST_F(ScreenFixture, TheTitleShowsASingleMasksDirectoryWithSlashes) {
  search.Results["memos\\*.*"] = {{"A.TXT"}};
  Run({"o.lst", "memos\\*.*"}, 0, "\x1b");  // Esc: o.lst is not made
  EXPECT_NE(Row(1).find(" o.lst  (Files now in memos/) "), std::string::npos) << Row(1);
}

TEST(SelectionTitle, ShortAndLongForms) {
  PickerFixture f;
  f.state.Options.OutputFileName.Shown = "list.lst";
  f.state.Options.SingleMask = true;
  EXPECT_EQ(SelectionTitle(f.state.Options, f.state.Grid), " Select names for the file: list.lst ");
  // 28 for the lead, 8 for list.lst and 1 for the closing blank.
  EXPECT_EQ(SelectionTitle(f.state.Options, f.state.Grid).size(), 37u);
  f.state.Options.OutputFileName.Shown = "sel.lst";
  f.state.Grid.ListDirectory.Shown = "c:\\memos\\";
  EXPECT_EQ(SelectionTitle(f.state.Options, f.state.Grid),
            " Select names for the file: sel.lst  (Files now in c:\\memos\\) ");
  // 28 + 7 for the name + 16 for the text before the directory + 9 for the directory + 2 to close.
  EXPECT_EQ(SelectionTitle(f.state.Options, f.state.Grid).size(), 62u);
  f.state.Options.SingleMask = false;
  EXPECT_EQ(SelectionTitle(f.state.Options, f.state.Grid), " Select names for the file: sel.lst ");
  f.state.Options.SingleMask = true;
  f.state.Options.OutputFileName.Shown = std::string(48, 'o');
  f.state.Grid.ListDirectory.Shown = std::string(48, 'd');
  // Uncut this would be 28 + 48 + 16 + 48 + 2 = 142; 77 is what fits between the corners.
  EXPECT_EQ(SelectionTitle(f.state.Options, f.state.Grid).size(), 77u);
  EXPECT_EQ(SelectionTitle(f.state.Options, f.state.Grid).substr(0, 28),
            " Select names for the file: ");
}

TEST_F(ScreenFixture, LongTitleIsCutBetweenTheCorners) {
  Run({dir.path + "/" + std::string(40, 'o'), "memos/*.*"}, 1, "\x1b");
  std::string row = console.Screen().RowText(1);
  EXPECT_EQ(row.substr(0, 3), "\u2554");
  // The corner takes three bytes and the title follows at once, as a title of full width leaves no
  // edge cells.
  EXPECT_EQ(row.substr(3, 28), " Select names for the file: ");
  EXPECT_NE(row.find("\u2557"), std::string::npos);
}

TEST_F(ScreenFixture, ShortListWithoutOutputIsPrintedPlainly) {
  // No key is queued because none is waited for. The 23 rows each end their line, which leaves the
  // cursor on row 24.
  Run({}, 23 * 5, "");  // 5 columns of 23 rows
  EXPECT_EQ(console.OperationCounts().ClearWindows, 0);
  EXPECT_EQ(state.Grid.RowCount, 23);
  EXPECT_EQ(console.CursorRow(), 24);
}

TEST_F(ScreenFixture, NoRowsWithoutOutputPrintsNothing) {
  Run({}, 0, "");
  EXPECT_EQ(console.Transcript(), "");
}

TEST_F(ScreenFixture, LongListWithoutOutputIsBrowsedWithoutFrame) {
  // The length 3 is given because the string starts with a NUL. One row more than the plain case
  // brings up the browser, which shows 21 of the 24 rows on screen rows 2 to 22.
  Run({}, 24 * 5, std::string("\0P\r", 3));  // 5 columns of 24 rows
  EXPECT_EQ(console.OperationCounts().ClearWindows, 1);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(2), "   file1000.txt   file1024.txt   file1048.txt   file1072.txt   file1096.txt");
  EXPECT_EQ(Row(22).substr(0, 15), "   file1020.txt");
  EXPECT_EQ(Row(23), "");
  EXPECT_FALSE(console.KeysLeft());
  EXPECT_FALSE(to_write);  // Enter only ends the browsing
}

TEST_F(ScreenFixture, NamesForATerminalWaitForTheScreenToBeDone) {
  state.Devices.StandardOutputIsTerminal = true;
  // The first s marks a name and moves on, the blank passes over the second name, and the next s
  // marks the third.
  Run({"-"}, 3, "s s\r");
  EXPECT_EQ(StandardOutput(), "");
  EXPECT_EQ(state.Output.LinesForTerminal,
            (std::vector<std::string>{"FILE1000.TXT", "FILE1002.TXT"}));
  EXPECT_EQ(Row(24), "Writing 2 file names to:");
}

TEST_F(ScreenFixture, SelectModeWithNoNamesStillDrawsAndWaits) {
  Run({dir.path + "/out"}, 0, "\r");
  EXPECT_NE(Row(1).find("Select names"), std::string::npos);
  EXPECT_EQ(Row(2), "\u2551" + std::string(77, ' ') + "\u2551");
  EXPECT_EQ(dir.Read("out"), "");
  // Enter asks for the list to be written even when there is nothing to mark, so the report counts
  // 0.
  EXPECT_EQ(Row(24), "Writing 0 file names to: " + (dir.path + "/out").substr(0, 48));
}

}  // namespace
