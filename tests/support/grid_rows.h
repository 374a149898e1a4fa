#pragma once

#include <cstdint>
#include <string>

#include <algorithm>

#include "console/memory_console.h"
#include "picker/column_layout.h"
#include "picker/name_table.h"
#include "picker/navigator.h"
#include "picker/ordering.h"
#include "picker/painting.h"

// A grid row as PaintRow paints it on a fresh list window: what the window must show for
// that row however it got there (scrolls, steps, walks); a row past the grid is blank.
inline std::string FreshlyPaintedRow(const NameGrid& grid, bool select_mode,
                                     std::int16_t grid_row) {
  MemoryConsole scratch;
  scratch.SetTextWindow(2, 2, 78, 22);
  if (grid_row <= grid.RowCount) PaintRow(scratch, grid, select_mode, grid_row);
  return scratch.Screen().RowText(2).substr(1, static_cast<std::size_t>(kListWidth));
}

// The first navigator invariant that does not hold between two keys, or "" when all do:
// the entry under the cursor, the window's top row, the cursor's place, and the window's rows.
inline std::string BrokenNavigatorInvariant(const Navigation& nav, const MemoryConsole& console) {
  const NameGrid& grid = nav.Grid;
  const NavigatorState& s = nav.State;
  if (grid.RowCount == 0) return "";
  if (s.EntryNo != (s.ColumnNo - 1) * grid.RowCount + s.RowNo) return "EntryNo off its cell";
  if (s.ColumnNo < 1 || s.ColumnNo > grid.ColumnCount) return "ColumnNo off the grid";
  if (s.RowNo < 1 || s.RowNo > grid.RowCount) return "RowNo off the grid";
  int top = s.RowNo - s.ScreenRow + 1;
  if (top < 1) return "window above the grid";
  if (grid.RowCount >= kListRows && top + kListRows - 1 > grid.RowCount)
    return "window past the grid";
  if (grid.RowCount < kListRows && s.ScreenRow != s.RowNo) return "short grid scrolled";
  if (s.CursorX != grid.ColumnX[static_cast<std::size_t>(s.ColumnNo)]) return "CursorX off";
  if (console.Screen().CursorColumn() != s.CursorX || console.Screen().CursorRow() != s.ScreenRow)
    return "console cursor off";
  for (std::int16_t w = 1; w <= kListRows; ++w) {
    std::string shown =
        console.Screen().RowText(static_cast<std::int16_t>(w + 1)).substr(1, kListWidth);
    if (shown != FreshlyPaintedRow(grid, nav.SelectMode, static_cast<std::int16_t>(top + w - 1)))
      return "window row " + std::to_string(w) + " is not its grid row";
  }
  return "";
}

// Orders and lays out the collected names and paints the first rows on the list window, as
// the selection screen leaves them for the navigator.
inline void LayOutAndPaintFirstRows(NameGrid& grid, bool select_mode, Console& console) {
  std::int16_t longest = NormaliseNames(grid);
  SortNames(grid.Names, 1, grid.SlotCount);
  LayOutColumns(grid, select_mode, longest);
  console.SetTextWindow(2, 2, 78, 22);
  PaintFirstRows(console, grid, select_mode);
}
