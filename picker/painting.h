#pragma once

#include <cstdint>
#include <string_view>

#include "picker/picker_state.h"

// A double-line box with the title centred on its top edge; the cursor ends just after the
// bottom-right corner.
void DrawFrame(PickerState& state, std::int16_t top, std::int16_t bottom, std::int16_t left,
               std::int16_t right, std::string_view title);

// Paints grid row `row` (one cell of every column) on the cursor's row; leaves the cursor just
// after the last name written and everything between the cells as it was.
void PaintRow(PickerState& state, std::int16_t row);

// Prints every grid row as one line from where the cursor stands.
void PrintNameGrid(PickerState& state);
