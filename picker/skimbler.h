#pragma once

#include <string_view>
#include <vector>

#include "picker/picker_state.h"

// The main sequence after the console has started: command line, collection, layout and
// the selection. Returns how the run ended: state.Output, the failure of a step included.
const RunOutput& RunPicker(PickerState& state, const std::vector<std::string_view>& args);
