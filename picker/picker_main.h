#pragma once

#include <string_view>
#include <vector>

#include "base/runtime_error.h"
#include "picker/picker_state.h"

// How a run ended: the exit status of an orderly end (0) or of a file that could not be
// opened (its error), or what failed, for the top to report once the terminal is back.
struct RunEnd {
  int Status = 0;
  SystemFailure Failure;
};

// The main sequence after the console has started: command line, collection, layout and
// the selection.
RunEnd RunPicker(PickerState& state, const std::vector<std::string_view>& args);
