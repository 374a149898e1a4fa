#pragma once

#include <cstdint>

#include "picker/picker_state.h"

// Reads ListInputText to its end, one name per line (CR ends a line and takes one LF after
// it along; Ctrl-Z ends the file), closes it and applies the truncation check.
void ReadListFile(PickerState& state, std::int16_t& count);
