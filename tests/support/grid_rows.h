#pragma once

#include <cstdint>
#include <string>

#include <algorithm>

#include "console/console.h"
#include "picker/column_layout.h"
#include "picker/navigator.h"
#include "picker/ordering.h"
#include "picker/painting.h"
#include "picker/picker_state.h"

// What the list window must show for a grid row, composed afresh from the table: mark, blank
// and name at each column's start, blanks elsewhere; a row past the grid is blank.
inline std::string ExpectedGridRow(const PickerState& state, std::int16_t grid_row) {
  std::string row(static_cast<std::size_t>(ListWidth), ' ');
  if (grid_row > state.RowCount) return row;
  for (std::int16_t c = 1; c <= state.ColumnCount; ++c) {
    const NameEntry& entry =
        state.Names[static_cast<std::int16_t>(grid_row + (c - 1) * state.RowCount)];
    std::string cell = state.SelectMode ? std::string(entry.Selected ? "s" : "-") + " " : " ";
    cell.append(entry.Name());
    row.replace(static_cast<std::size_t>(state.ColumnX[static_cast<std::size_t>(c)] - 1),
                cell.size(), cell);
  }
  return row;
}

// Orders and lays out the collected names and paints the first rows on the list window, as
// the selection screen leaves them for the navigator.
inline void LayOutAndPaintFirstRows(PickerState& state, Console& console) {
  std::int16_t longest = NormaliseNames(state);
  SortNames(state.Names, 1, state.EntryCount);
  LayOutColumns(state, longest);
  console.SetTextWindow(2, 2, 78, 22);
  for (std::int16_t r = 1; r <= std::min<std::int16_t>(ListRows, state.RowCount); ++r) {
    console.MoveCursor(1, r);
    PaintRow(state, r);
  }
}
