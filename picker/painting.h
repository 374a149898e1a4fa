#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "picker/name_table.h"
#include "picker/screen_moves.h"

// A double-line box with the title centred on its top edge; the cursor ends just after the
// bottom-right corner.
void DrawFrame(Console& console, std::int16_t top, std::int16_t bottom, std::int16_t left,
               std::int16_t right, std::string_view title);

// The selection screen's frame with the title over it, and the help line below it.
void DrawSelectionFrame(Console& console, std::string_view title);

// Paints grid row `row` (one cell of every column) on the cursor's row, each name after its
// mark in select mode; leaves the cursor just after the last name written and everything
// between the cells as it was.
void PaintRow(Console& console, const NameGrid& grid, bool select_mode, std::int16_t row);

// Paints the grid rows that fit the list window, from its top row on: the window as the
// navigator starts on it.
void PaintFirstRows(Console& console, const NameGrid& grid, bool select_mode);

// Prints every grid row as one line from where the cursor stands.
void PrintNameGrid(Console& console, const NameGrid& grid, bool select_mode);

// Draws on the list window what the navigator moved, in order, and forgets the moves: the
// cursor placed, a scroll with the row it brings into view, a mark written at the cursor
// (pushed out at once) with the cursor back on it.
void DrawMoves(Console& console, const NameGrid& grid, bool select_mode, ScreenMoves& moves);
