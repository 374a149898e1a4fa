#pragma once

#include <cstdint>

#include "picker/picker_state.h"

// The width of the list window that the columns share.
constexpr std::int16_t ListWidth = 77;

// Sets ColumnCount, RowCount and ColumnX for names of at most `longest` bytes, blanks the
// cells behind the last name and raises EntryCount to fill whole columns.
void LayOutColumns(PickerState& state, std::int16_t longest);
