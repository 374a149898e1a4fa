#pragma once

#include <string_view>
#include <vector>

#include "picker/input_stream.h"
#include "picker/picker_devices.h"
#include "picker/picker_options.h"
#include "picker/run_output.h"

enum class ParseOutcome { Continue, EndRun };

// What the arguments ask for, by the argument table; SingleMask is set for at most one mask.
// The first "--help" or "--version" anywhere sets Standard and nothing else. Reads nothing
// but the arguments.
PickerOptions ParseArguments(const std::vector<std::string_view>& args);

// The run's first step: the options from the arguments, the "-i" list file opened into
// list_input and the usage text shown when asked. EndRun: the run is over: usage or version
// shown (output.ExitStatus 0, or output.Failure if the standard output took no text), or the
// list file could not be opened (ExitStatus is the open's error).
ParseOutcome ParseCommandLine(const std::vector<std::string_view>& args,
                              const PickerDevices& devices, PickerOptions& options,
                              InputStream& list_input, RunOutput& output);
