#pragma once

#include <string>

#include "picker/picker_state.h"

// Prints a short grid plainly, or runs the selection screen and, on Enter in select mode,
// the list file writer. Returns what failed, if writing the list did.
SystemFailure SelectNames(PickerState& state);

// The title over the frame, cut to the columns between its corners (TitleRoom).
std::string SelectionTitle(const PickerOptions& options, const NameGrid& grid);
