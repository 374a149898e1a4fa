#pragma once

#include <string_view>
#include <vector>

#include "picker/picker_state.h"

// Collects the names (a list file read in form), asks the truncation question once for each
// source that was cut, then orders the names and lays them out. Returns what failed, if
// reading the list file did.
SystemFailure BuildNameList(DirectorySearch& search, Console& console, const PickerOptions& options,
                            InputStream& list_input, NameGrid& grid, ListForm form);

// The main sequence after the console has started: command line, collection, layout and
// the selection. Returns how the run ended: state.Output, the failure of a step included.
const RunOutput& RunPicker(PickerState& state, const std::vector<std::string_view>& args);
