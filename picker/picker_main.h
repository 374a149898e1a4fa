#pragma once

#include <string_view>
#include <vector>

#include "picker/picker_state.h"

// The main sequence after the console has started: command line, collection, layout and
// the selection. Returns the exit status: 0 for an orderly end, else the error of the file
// that could not be opened.
int RunPicker(PickerState& state, const std::vector<std::string_view>& args);
