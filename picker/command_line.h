#pragma once

#include <string_view>
#include <vector>

#include "picker/picker_state.h"

enum class ParseOutcome { Continue, EndRun };

// Gives PickerState its start values, reads the arguments, opens the "-i" list file and shows
// the usage text when asked. EndRun: the run is over: usage shown (ExitStatus 0), or the list
// file could not be opened (ExitStatus is the open's error).
ParseOutcome ParseCommandLine(PickerState& state, const std::vector<std::string_view>& args);

// The twelve lines of the usage text, on the console.
void ShowUsage(PickerState& state);
