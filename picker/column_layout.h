#pragma once

#include <cstdint>

#include "picker/name_table.h"
#include "picker/screen_geometry.h"

// Sets ColumnCount, RowCount and ColumnX for names of at most `longest` bytes (each after a
// mark in select mode), blanks the cells behind the last name and raises SlotCount to fill
// whole columns.
void LayOutColumns(NameGrid& grid, bool select_mode, std::int16_t longest);
