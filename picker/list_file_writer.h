#pragma once

#include <string>
#include <vector>

#include "picker/picker_state.h"

// Creates (or empties) the output file, writes one CR LF line per marked entry with a name,
// in table order, closes it and reports the count on the console. Lines for a terminal are
// kept in LinesForTerminal instead, to come below the screen once it is done.
void WriteListFile(PickerState& state);

// Shows the lines as ordinary lines of output, each byte that could drive the terminal as
// "?", from where the cursor stands: lines is a console that has not gone full screen.
void ShowLinesForTerminal(Console& lines, const std::vector<std::string>& names);
