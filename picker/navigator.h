#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/clock.h"
#include "picker/name_table.h"
#include "picker/screen_geometry.h"
#include "picker/screen_moves.h"

struct NavigatorState {
  std::int16_t ColumnNo = 1;
  std::int16_t RowNo = 1;
  std::int16_t EntryNo = 1;
  std::int16_t ScreenRow = 1;
  std::int16_t CursorX = 0;
  bool Done = false;
  bool Accepted = false;
  TimeStamp LastSKeyTime;
  TimeStamp TypeAheadTime;
  std::string TypeAheadPrefix;  // at most kTypeAheadCapacity bytes
};

// What one call's steps work on: the clock, the laid-out grid and whether names are marked,
// with the navigator state and the screen moves not yet drawn.
struct Navigation {
  Clock& TimeOfDay;
  NameGrid& Grid;
  bool SelectMode;
  NavigatorState State;
  ScreenMoves Moves;
};

// Starts a navigation: the cursor on the first cell, recorded as a move that show_start
// draws; then the clock is read. Its first reading loads the time zone, so the first screen
// goes out before it.
Navigation StartNavigation(Clock& clock, NameGrid& grid, bool select_mode,
                           const std::function<void(ScreenMoves&)>& show_start);
// Handles one key byte; what it changed on the screen is added to nav.Moves.
void HandleKey(Navigation& nav, std::uint8_t key);

// The first entry whose Name begins with the run's prefix extended by ch, or 0.
std::int16_t TypeAheadFind(Navigation& nav, std::uint8_t ch);
