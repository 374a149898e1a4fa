#pragma once

#include <string_view>
#include <vector>

#include "picker/input_stream.h"
#include "picker/list_input_places.h"
#include "picker/message_streams.h"
#include "picker/picker_options.h"
#include "picker/run_output.h"

enum class ParseOutcome { Continue, EndRun };

// What the arguments ask for, by the argument table; SingleMask is set for at most one mask.
// The first "--help" or "--version" anywhere sets Standard and nothing else. Reads nothing
// but the arguments.
PickerOptions ParseArguments(const std::vector<std::string_view>& args);

// The run's first step: reads the options, opens the "-i" list file into list_input from
// list_places and shows the usage text when asked; text and messages go out through
// messages. EndRun means nothing more is to be done: the usage or
// the version was shown (ExitStatus 0; Failure if the standard output took no text), or the
// list file could not be opened (ExitStatus is the open's error).
ParseOutcome ParseCommandLine(const std::vector<std::string_view>& args,
                              const ListInputPlaces& list_places, const MessageStreams& messages,
                              PickerOptions& options, InputStream& list_input, RunOutput& output);
