#pragma once

#include <cstddef>
#include <cstdint>

// The parts of the 80 by 25 screen that the selection uses, in screen cells from (1, 1):
//
//   rows 1 to 23, columns 1 to 79   the frame, its title centred on row 1
//   rows 2 to 22, columns 2 to 78   the list window inside the frame: the navigator's page
//   row 24                          the help line; the writer's count once the list is done
//
// Everything else about the screen (its size, the window rules) is the console's.

// A text window as SetTextWindow takes it, in screen cells.
struct ScreenWindow {
  std::int16_t Left;
  std::int16_t Top;
  std::int16_t Right;
  std::int16_t Bottom;
};

constexpr ScreenWindow kFrameBox{1, 1, 79, 23};
constexpr ScreenWindow kListWindow{2, 2, 78, 22};
// The window the run goes on in once the list window is done with.
constexpr ScreenWindow kEndWindow{1, 1, 78, 25};
constexpr std::int16_t kHelpRow = 24;

// The rows of the list window: the page the navigator scrolls over.
constexpr std::int16_t kListRows = kListWindow.Bottom - kListWindow.Top + 1;
// The width of the list window, which the columns share.
constexpr std::int16_t kListWidth = kListWindow.Right - kListWindow.Left + 1;
// The title's room: the columns between the frame's corners.
constexpr std::size_t kTitleRoom = kFrameBox.Right - kFrameBox.Left - 1;
// Without an output file, a grid of at most this many rows is printed as plain lines.
constexpr std::int16_t kPlainRowsAtMost = 23;
// The type-ahead prefix, a text of the arguments' capacity.
constexpr std::size_t kTypeAheadCapacity = 77;

static_assert(kListRows == 21 && kListWidth == 77 && kTitleRoom == 77);
