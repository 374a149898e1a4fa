#include "picker/column_layout.h"

void LayOutColumns(PickerState& state, std::int16_t longest) {
  std::int16_t cell = static_cast<std::int16_t>(longest + (state.Options.SelectMode ? 4 : 2));
  state.Grid.ColumnCount = static_cast<std::int16_t>(ListWidth / cell);
  if (state.Grid.EntryCount < 17) state.Grid.ColumnCount = 1;
  state.Grid.RowCount = static_cast<std::int16_t>(
      (state.Grid.EntryCount + state.Grid.ColumnCount - 1) / state.Grid.ColumnCount);
  std::int16_t step = static_cast<std::int16_t>(ListWidth / state.Grid.ColumnCount);
  std::int16_t cells = static_cast<std::int16_t>(state.Grid.RowCount * state.Grid.ColumnCount);
  for (std::int16_t k = static_cast<std::int16_t>(state.Grid.EntryCount + 1); k <= cells; ++k)
    state.Grid.Names.Blank(k);
  state.Grid.EntryCount = cells;
  state.Grid.ColumnX.fill(0);
  state.Grid.ColumnX[1] = 2;
  for (std::int16_t c = 2; c <= state.Grid.ColumnCount; ++c)
    state.Grid.ColumnX[static_cast<std::size_t>(c)] =
        static_cast<std::int16_t>(state.Grid.ColumnX[static_cast<std::size_t>(c - 1)] + step);
}
