#pragma once

#include <string_view>

#include "base/write_all.h"
#include "picker/picker_devices.h"
#include "picker/picker_options.h"

// Messages go to standard error when the list goes to the standard output (an empty output
// name), so that a message never becomes a name of the list; to the standard output else.
bool MessageStreamIsTerminal(const PickerDevices& devices, const PickerOptions& options);

// Writes one message line, ended by the text line end, to the message stream. Where that is
// a terminal it goes through the console, so that no byte of a name can drive the terminal.
// Returns what failed, if writing did.
SystemFailure WriteMessageLine(const PickerDevices& devices, const PickerOptions& options,
                               std::string_view text);
