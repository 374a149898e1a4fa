// skimbler in a pane smaller than its 80 by 25 screen, and the keys that end the selection.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kDown = "\033[B", kRight = "\033[C", kHome = "\033[H";

std::string Times(int n, const std::string& key) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// The characters of a screen row from a column on (from 1), every character one column.
std::string FromColumn(const std::string& row, int column, std::size_t count) {
  std::size_t at = 0;
  for (int c = 1; c < column && at < row.size(); ++c) {
    ++at;
    while (at < row.size() && (static_cast<unsigned char>(row[at]) & 0xc0) == 0x80) ++at;
  }
  return at < row.size() ? row.substr(at, count) : "";
}

// The picker over name0001.txt ... name0400.txt: four columns of 100 rows.
struct SmallPane : ::testing::Test {
  void Start(int rows, int columns) {
    for (int i = 1; i <= 400; ++i) dir.File(NumberedName(i));
    PtyOptions options;
    options.argv = {SKIMBLER_PATH, "out.lst"};
    options.cwd = dir.path;
    options.rows = rows;
    options.cols = columns;
    session.emplace(options);
    ASSERT_TRUE(session->WaitFor([&] { return AtCursor() == "- " + NumberedName(1); }))
        << session->Screen();
  }
  // The cell the terminal shows under its cursor.
  std::string AtCursor() const {
    return FromColumn(session->Row(session->CursorRow()), session->CursorColumn(), 14);
  }
  bool CursorAt(int row, int column) const {
    return session->CursorRow() == row && session->CursorColumn() == column;
  }

  TempDir dir;
  std::optional<PtySession> session;
};

TEST_F(SmallPane, TheViewFollowsTheCursorAndComesBack) {
  Start(20, 60);
  session->Send(Times(20, kDown));
  // Screen row 22 is the pane's last row: the view moved down two rows.
  EXPECT_TRUE(session->WaitFor([&] {
    return CursorAt(20, 3) && AtCursor() == "- " + NumberedName(21);
  })) << session->Screen();
  EXPECT_EQ(session->Row(1).rfind("\u2551 - " + NumberedName(2), 0), 0u)
      << "the frame's top is out";
  session->Send(kHome);
  EXPECT_TRUE(session->WaitFor([&] {
    return CursorAt(2, 3) && AtCursor() == "- " + NumberedName(1);
  })) << session->Screen();
  EXPECT_EQ(session->Row(1).rfind("\u2554\u2550", 0), 0u) << session->Screen();
  session->Send("\033");
  EXPECT_EQ(session->WaitExit(), 0);
}

TEST_F(SmallPane, TheViewPansRightToHoldTheLastColumnsName) {
  Start(20, 60);
  session->Send(Times(3, kRight));
  // The name of column 4 ends at screen column 73: the view starts 13 columns in.
  EXPECT_TRUE(session->WaitFor([&] {
    return CursorAt(2, 47) && AtCursor() == "- " + NumberedName(301);
  })) << session->Screen();
  session->Send("\033");
  EXPECT_EQ(session->WaitExit(), 0);
}

TEST_F(SmallPane, SMarksTheNameShownUnderTheCursorAndTheReportIsInView) {
  Start(20, 60);
  session->Send(Times(20, kDown));
  ASSERT_TRUE(session->WaitFor([&] { return CursorAt(20, 3); })) << session->Screen();
  std::string shown = AtCursor();
  ASSERT_EQ(shown.substr(0, 2), "- ");
  session->Send("s");
  EXPECT_TRUE(session->WaitFor([&] {
    return FromColumn(session->Row(19), 3, 14) == "s " + shown.substr(2);
  })) << session->Screen();
  session->Send("\r");
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), shown.substr(2) + "\r\n");
  EXPECT_NE(session->Screen().find("Writing 1 file names to: out.lst"), std::string::npos)
      << session->Screen();
}

TEST_F(SmallPane, AResizeToTheFullSizeShowsEverythingAtTheTopLeft) {
  Start(20, 60);
  session->Send(Times(20, kDown) + Times(3, kRight));
  // On the pane's last row, with the name's last character in its bottom-right cell.
  ASSERT_TRUE(session->WaitFor([&] { return CursorAt(20, 47) && AtCursor() == "- name0321.txt"; }))
      << session->Screen();
  session->Resize(25, 80);
  EXPECT_TRUE(session->WaitFor([&] {
    return CursorAt(22, 60) && session->Row(1).rfind("\u2554\u2550", 0) == 0 &&
           session->Row(24).find("\"ESC\" to abort.") != std::string::npos;
  })) << session->Screen();
  EXPECT_EQ(FromColumn(session->Row(22), 60, 14), "- " + NumberedName(321));
  session->Send("\033");
  EXPECT_EQ(session->WaitExit(), 0);
}

TEST_F(SmallPane, CtrlJIsNotEnter) {
  Start(25, 80);
  session->Send("s");
  ASSERT_TRUE(session->WaitFor([&] { return CursorAt(3, 3); })) << session->Screen();
  session->Send("\n" + kDown);
  // The run went on after the Ctrl-J: the Down moved the cursor.
  EXPECT_TRUE(session->WaitFor([&] { return CursorAt(4, 3); })) << session->Screen();
  EXPECT_FALSE(dir.Exists("out.lst"));
  session->Send("\033");
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_FALSE(dir.Exists("out.lst"));
}

}  // namespace

namespace {

// Panned to hold the current name, a pane of 20 by 5 ends its last row with the name's last
// letter: the bottom-right cell is drawn too.
TEST_F(SmallPane, TheBottomRightCellShowsTheLastLetterOfTheCurrentName) {
  Start(5, 20);
  session->Send(Times(5, kDown) + kRight);
  ASSERT_TRUE(session->WaitFor([&] { return AtCursor() == "- " + NumberedName(106); }))
      << session->Screen();
  EXPECT_TRUE(session->WaitFor([&] {
    std::string last = session->Row(5);
    return last.size() >= 12 && last.substr(last.size() - 12) == NumberedName(106);
  })) << session->Screen();
  session->Send("\033");
  EXPECT_EQ(session->WaitExit(), 0);
}

}  // namespace
