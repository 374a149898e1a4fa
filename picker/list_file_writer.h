#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "picker/list_file_operations.h"
#include "picker/list_file_target.h"
#include "picker/picker_state.h"

struct ListWriteOutcome {
  std::int16_t Written = 0;
  ListFailure Failure;
  std::vector<std::string> LinesForTerminal;  // the lines, when the output is a terminal
  // The output and its lines, for a reader that prints at once: sent after the screen.
  std::shared_ptr<ListFileTarget> ListAfterScreen;
};

// Writes one line per marked entry with a name, in table order, each after directory, to the
// output named (empty: the standard output; "con": the terminal) through ops: no report, and
// a failure only returned. A pipe, a FIFO, a socket or a terminal is opened, and its lines
// are kept for ListAfterScreen.
ListWriteOutcome WriteMarkedNames(const NameGrid& grid, std::string_view directory,
                                  const std::string& output_name, const PickerDevices& devices,
                                  ListFileOperations& ops);

// The list file writer after Enter: gives the terminal its own modes back (so that a wait
// for a FIFO's reader can be broken), writes the marked names and reports the count on the
// console. An output that cannot be opened or put in place gives the message, with its
// error as ExitStatus; any other failure is returned, for the runtime error report. A list
// for a reader that prints at once is left in state.Output for SendListAfterScreen.
SystemFailure WriteListFile(PickerState& state);

// Sends a list left for after the screen, once the screen is closed; returns what failed.
SystemFailure SendListAfterScreen(RunOutput& end);

// Shows the lines as ordinary lines of output, each byte that could drive the terminal as
// "?", from where the cursor stands: lines is a console that has not gone full screen.
// Returns the console's failure: lines that did not reach the terminal end the run so.
SystemFailure ShowLinesForTerminal(Console& lines, const std::vector<std::string>& names);
