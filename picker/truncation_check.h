#pragma once

#include <cstdint>

#include "console/console.h"
#include "picker/name_table.h"

// When a source gave more names than the table holds: back to kMaxEntries, the three-line
// report on the console and a wait for Enter. Both sources, the list file and each mask,
// end with it.
void ApplyTruncationCheck(Console& console, std::int16_t& count);
