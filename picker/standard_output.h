#pragma once

#include <string_view>

#include "picker/picker_state.h"

// Writes one message line, ended by CR LF, to the standard output. Where that is a terminal
// it goes through the console, so that no byte of a name can drive the terminal.
void WriteStandardOutputLine(PickerState& state, std::string_view text);

// Writes all of text to fd, retrying after interruptions; returns 0 or the error.
int WriteAll(int fd, std::string_view text);
