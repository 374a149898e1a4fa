#pragma once

#include <string_view>
#include <vector>

#include "picker/picker_state.h"

enum class ParseOutcome { Continue, EndRun };

// What the arguments ask for, by the argument table; SingleMask counts the masks. A "--help"
// or "--version" anywhere sets Standard and nothing else. Reads nothing but the arguments.
PickerOptions ParseArguments(const std::vector<std::string_view>& args);

// The run's first step: the options from the arguments, the "-i" list file opened and the
// usage text shown when asked; the grid keeps the start values it is declared with. EndRun:
// the run is over: usage or version shown (ExitStatus 0, or Failure if the standard output
// took no text), or the list file could not be opened (ExitStatus is the open's error).
ParseOutcome ParseCommandLine(PickerState& state, const std::vector<std::string_view>& args);

// The twelve lines of the usage text.
void ShowUsage(Console& console);
