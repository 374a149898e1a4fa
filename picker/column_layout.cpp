/*
 * Fits the names into equal columns by count and longest name, then pads the table with blanks to
 * whole columns.
 */
#include "picker/column_layout.h"

namespace {

// Fewer names than this stand in one column, however short they are.
constexpr std::int16_t kFewestNamesInColumns = 17;

}  // namespace

void LayOutColumns(NameGrid& grid, bool select_mode, std::int16_t longest) {
  std::int16_t cell = static_cast<std::int16_t>(longest + (select_mode ? 4 : 2));
  grid.ColumnCount = static_cast<std::int16_t>(kListWidth / cell);
  if (grid.SlotCount < kFewestNamesInColumns) grid.ColumnCount = 1;
  // Rounds up: 20 names in 3 columns take 7 rows, so 21 cells, the last blank.
  grid.RowCount =
      static_cast<std::int16_t>((grid.SlotCount + grid.ColumnCount - 1) / grid.ColumnCount);
  // Taken from the column count, not the cell, so spare width is shared among the columns.
  std::int16_t step = static_cast<std::int16_t>(kListWidth / grid.ColumnCount);
  std::int16_t cells = static_cast<std::int16_t>(grid.RowCount * grid.ColumnCount);
  for (std::int16_t k = static_cast<std::int16_t>(grid.SlotCount + 1); k <= cells; ++k)
    grid.Names.Blank(k);
  // Raised only now: the blanking starts from the old count.
  grid.SlotCount = cells;
  grid.ColumnX.fill(0);
  grid.ColumnX[1] = 2;
  for (std::int16_t c = 2; c <= grid.ColumnCount; ++c)
    grid.ColumnX[static_cast<std::size_t>(c)] =
        static_cast<std::int16_t>(grid.ColumnX[static_cast<std::size_t>(c - 1)] + step);
}
