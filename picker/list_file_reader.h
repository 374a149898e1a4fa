#pragma once

#include <cstdint>

#include "picker/picker_state.h"

// Reads ListInputText to its end, one name per line (a line ends at CR LF, a lone CR or a
// lone LF; Ctrl-Z ends the file), closes it and applies the truncation check. Returns what
// failed, if reading or closing did.
SystemFailure ReadListFile(PickerState& state, std::int16_t& count);
