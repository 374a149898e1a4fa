#pragma once

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "picker/column_layout.h"
#include "picker/navigator.h"
#include "picker/ordering.h"
#include "picker/painting.h"
#include "picker_fixture.h"
#include "tests/support/grid_rows.h"
#include "tests/support/numbered_names.h"

// Key bytes as the console gives them: 0, then the scan code.
inline std::string ExtendedKey(std::uint8_t scan) {
  return {static_cast<char>(pc_key::kExtended), static_cast<char>(scan)};
}
inline const std::string kDown = ExtendedKey(pc_key::kDown), kUp = ExtendedKey(pc_key::kUp),
                         kLeft = ExtendedKey(pc_key::kLeft), kRight = ExtendedKey(pc_key::kRight),
                         kPageDown = ExtendedKey(pc_key::kPageDown),
                         kPageUp = ExtendedKey(pc_key::kPageUp), kHome = ExtendedKey(pc_key::kHome),
                         kEnd = ExtendedKey(pc_key::kEnd), kF1 = ExtendedKey(pc_key::kF1);

// A laid-out grid on the list window with its first rows painted, as the selection screen
// leaves it for the navigator, and a navigation started on it at noon.
struct NavigatorFixture : ::testing::Test, PickerFixture {
  // A script that ran short would have ended the navigation with Esc unnoticed.
  void TearDown() override { EXPECT_EQ(console.OperationCounts().KeysMissing, 0); }

  void Prepare(const std::vector<std::string>& names, bool select_mode) {
    state.Options.SelectMode = select_mode;
    SetNames(names);
    LayOutAndPaintFirstRows(state.Grid, select_mode, console);
    console.TimeOfDay().Set(12, 0, 0, 0);
    Start(select_mode);
    console.ResetCounts();
  }

  // Feeds keys one byte at a time, gap hundredths apart, checking the invariants after each.
  void Press(const std::string& keys, int gap = 0) {
    for (char key : keys) {
      console.TimeOfDay().Advance(gap);
      HandleKey(*nav, static_cast<std::uint8_t>(key));
      Draw();
      CheckInvariants();
    }
  }

  // Starts a navigation on the clock's time and draws its first cursor place.
  void Start(bool select_mode) {
    nav.emplace(StartNavigation(
        console.TimeOfDay(), state.Grid, select_mode,
        [&](ScreenMoves& moves) { DrawMoves(console, state.Grid, select_mode, moves); }));
  }
  void Draw() { DrawMoves(console, state.Grid, nav->SelectMode, nav->Moves); }

  NavigatorState& s() { return nav->State; }
  std::int16_t TopRow() { return static_cast<std::int16_t>(s().RowNo - s().ScreenRow + 1); }

  std::string WindowRow(std::int16_t w) {
    return console.Screen().RowText(static_cast<std::int16_t>(w + 1)).substr(1, 77);
  }

  void CheckInvariants() { ASSERT_EQ(BrokenNavigatorInvariant(*nav, console), ""); }

  std::optional<Navigation> nav;
};
