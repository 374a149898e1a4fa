#pragma once

#include <cstdint>
#include <string_view>

#include "picker/lower_case.h"
#include "picker/picker_state.h"

std::int16_t Larger(std::int16_t a, std::int16_t b);
std::int16_t Smaller(std::int16_t a, std::int16_t b);

// Lower-cases A to Z in the shown form of every collected name, for good, and returns the
// length of the longest name.
std::int16_t NormaliseNames(NameGrid& grid);

// Byte-wise order of names by their keys: the lower-cased byte, with the digits ranked after
// every other byte below 186, so that names beginning with letters come first. Negative,
// zero or positive.
int CompareNames(std::string_view a, std::string_view b);

// Sorts entries first to last in place, ascending by Name; entries move whole. Not stable:
// equal names end in the order SortRange gives them.
void SortNames(NameTable& table, std::int16_t first, std::int16_t last);
// One partition-exchange step around the middle entry, then the two parts.
void SortRange(NameTable& table, std::int16_t first, std::int16_t last);
