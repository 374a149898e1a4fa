#include "picker/column_layout.h"

void LayOutColumns(PickerState& state, std::int16_t longest) {
  std::int16_t cell = static_cast<std::int16_t>(longest + (state.SelectMode ? 4 : 2));
  state.ColumnCount = static_cast<std::int16_t>(ListWidth / cell);
  if (state.EntryCount < 17) state.ColumnCount = 1;
  state.RowCount =
      static_cast<std::int16_t>((state.EntryCount + state.ColumnCount - 1) / state.ColumnCount);
  std::int16_t step = static_cast<std::int16_t>(ListWidth / state.ColumnCount);
  std::int16_t cells = static_cast<std::int16_t>(state.RowCount * state.ColumnCount);
  for (std::int16_t k = static_cast<std::int16_t>(state.EntryCount + 1); k <= cells; ++k)
    state.Names.Blank(k);
  state.EntryCount = cells;
  state.ColumnX.fill(0);
  state.ColumnX[1] = 2;
  for (std::int16_t c = 2; c <= state.ColumnCount; ++c)
    state.ColumnX[static_cast<std::size_t>(c)] =
        static_cast<std::int16_t>(state.ColumnX[static_cast<std::size_t>(c - 1)] + step);
}
