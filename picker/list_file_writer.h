#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "picker/list_file_operations.h"
#include "picker/list_file_target.h"
#include "picker/list_output_places.h"
#include "picker/message_streams.h"
#include "picker/name_table.h"
#include "picker/picker_options.h"
#include "picker/run_output.h"

struct ListWriteOutcome {
  std::int16_t Written = 0;
  SystemFailure Failure;
  ListStep FailedStep = ListStep::None;
  std::vector<std::string> LinesForTerminal;  // the lines, when the output is a terminal
  // The output and its lines, for a reader that prints at once: sent after the screen.
  std::shared_ptr<ListFileTarget> ListAfterScreen;
};

// Writes each marked name, in table order and after directory, to the output named (empty:
// the standard output; "con": the terminal) through ops. It reports nothing: a failure is
// returned. For a pipe, a FIFO, a socket or a terminal the lines are kept in the outcome, to
// be sent after the screen.
ListWriteOutcome WriteMarkedNames(const NameGrid& grid, std::string_view directory,
                                  const std::string& output_name, const ListOutputPlaces& places,
                                  ListFileOperations& ops);

// The list file writer after Enter: gives the terminal its own modes back (so that a wait
// for a FIFO's reader can be broken), writes the marked names and reports the count on the
// console. An output that cannot be opened or put in place gives the message, with its
// error as ExitStatus, through messages; any other failure is returned, for the runtime
// error report. A list for a reader that prints at once is left in output for
// SendListAfterScreen.
SystemFailure WriteListFile(const ListOutputPlaces& places, const MessageStreams& messages,
                            const PickerOptions& options, const NameGrid& grid, RunOutput& output);

// Sends a list left for after the screen, once the screen is closed; returns what failed.
SystemFailure SendListAfterScreen(RunOutput& output);

// Shows the lines on terminal, a console that has not gone full screen, as ordinary lines of
// output from where the cursor stands, each byte that could drive the terminal as "?".
// Returns the console's failure: lines that did not reach the terminal end the run so.
SystemFailure ShowLinesForTerminal(const std::vector<std::string>& lines, Console& terminal);
