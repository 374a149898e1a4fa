#pragma once

#include <cstdint>
#include <string_view>

#include "picker/lower_case.h"
#include "picker/name_table.h"

// Lower-cases A to Z in the shown form of every collected name, for good, and returns the
// length of the longest name.
std::int16_t NormaliseNames(NameGrid& grid);

// Byte-wise order of names by their keys: the lower-cased byte, with the digits ranked after
// every other byte below 186, so that names beginning with letters come first. Negative,
// zero or positive.
int CompareNames(std::string_view a, std::string_view b);

// Sorts entries first to last in place, ascending by Name; entries move whole. Not stable:
// equal names end in the order the partition sort around the middle entry gives them.
void SortNames(NameTable& table, std::int16_t first, std::int16_t last);
