#pragma once

#include <cstdint>
#include <vector>

// What a key changed on the list window, in the order the screen must show it: the
// navigator records the moves, the painting draws them.
struct ScreenMove {
  enum class Kind : std::uint8_t {
    Cursor,      // the cursor goes to (X, ScreenRow)
    ScrollUp,    // the window's rows move up one, grid row Row comes in at the bottom
    ScrollDown,  // the window's rows move down one, grid row Row comes in at the top
    Mark,        // the mark of entry Row is drawn at the cursor
  };
  Kind What;
  std::int16_t X;          // the cursor's window column then
  std::int16_t ScreenRow;  // the cursor's window row then
  std::int16_t Row;        // the grid row that came into view, or the entry marked
};

using ScreenMoves = std::vector<ScreenMove>;
