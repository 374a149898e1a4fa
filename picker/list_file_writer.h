#pragma once

#include "picker/picker_state.h"

// Creates (or empties) the output file, writes one CR LF line per marked entry with a name,
// in table order, closes it and reports the count on the console.
void WriteListFile(PickerState& state);
