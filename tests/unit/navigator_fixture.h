#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "picker/column_layout.h"
#include "picker/navigator.h"
#include "picker/ordering.h"
#include "picker/painting.h"
#include "picker_fixture.h"
#include "tests/support/grid_rows.h"

// Key bytes as the console gives them.
inline const std::string kDown("\0P", 2), kUp("\0H", 2), kLeft("\0K", 2), kRight("\0M", 2),
    kPageDown("\0Q", 2), kPageUp("\0I", 2), kHome("\0G", 2), kEnd("\0O", 2), kF1("\0;", 2);

// A laid-out grid on the list window with its first rows painted, as the selection screen
// leaves it for the navigator, and a navigation started on it at noon.
struct NavigatorFixture : ::testing::Test, PickerFixture {
  void Prepare(const std::vector<std::string>& names, bool select_mode) {
    state.SelectMode = select_mode;
    SetNames(names);
    LayOutAndPaintFirstRows(state, console);
    console.clock().Set(12, 0, 0, 0);
    nav.emplace(StartNavigation(state));
    console.ResetCounts();
  }

  // Feeds keys one byte at a time, gap hundredths apart, checking the invariants after each.
  void Press(const std::string& keys, int gap = 0) {
    for (char key : keys) {
      console.clock().Advance(gap);
      HandleKey(*nav, static_cast<std::uint8_t>(key));
      CheckInvariants();
    }
  }

  NavigatorState& s() { return nav->State; }
  std::int16_t TopRow() { return static_cast<std::int16_t>(s().RowNo - s().ScreenRow + 1); }

  std::string WindowRow(std::int16_t w) {
    return console.screen().RowText(static_cast<std::int16_t>(w + 1)).substr(1, 77);
  }

  void CheckInvariants() {
    const NavigatorState& n = s();
    if (state.RowCount == 0) return;
    ASSERT_EQ(n.EntryNo, (n.ColumnNo - 1) * state.RowCount + n.RowNo);
    ASSERT_GE(TopRow(), 1);
    if (state.RowCount >= ListRows)
      ASSERT_LE(TopRow() + ListRows - 1, state.RowCount);
    else
      ASSERT_EQ(n.ScreenRow, n.RowNo);
    ASSERT_EQ(n.CursorX, state.ColumnX[static_cast<std::size_t>(n.ColumnNo)]);
    ASSERT_EQ(console.CursorColumn(), n.CursorX);
    ASSERT_EQ(console.CursorRow(), n.ScreenRow);
    for (std::int16_t w = 1; w <= ListRows; ++w)
      ASSERT_EQ(WindowRow(w), ExpectedGridRow(state, static_cast<std::int16_t>(TopRow() + w - 1)))
          << "window row " << w;
  }

  std::optional<Navigation> nav;
};

// n names "n0001" ... of width 12, so that the select-mode grid has four columns.
inline std::vector<std::string> NumberedNames(int count) {
  std::vector<std::string> names;
  char buffer[32];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(buffer, sizeof buffer, "name%04d.txt", i);
    names.emplace_back(buffer);
  }
  return names;
}
