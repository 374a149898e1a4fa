#pragma once

#include <cstdint>

#include "picker/picker_state.h"

// The width of the list window that the columns share.
constexpr std::int16_t ListWidth = 77;

// Sets ColumnCount, RowCount and ColumnX for names of at most `longest` bytes (each after a
// mark in select mode), blanks the
// cells behind the last name and raises EntryCount to fill whole columns.
void LayOutColumns(NameGrid& grid, bool select_mode, std::int16_t longest);
