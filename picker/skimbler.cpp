/*
 * Runs the picker's steps in order: parse the arguments, collect and order the names, let the user
 * select, write the list. The steps work on the parts of one PickerState, and a failure or an
 * ended parse returns early with what its output record holds by then.
 */
#include "picker/skimbler.h"

#include "picker/command_line.h"
#include "picker/list_file_writer.h"
#include "picker/name_collection.h"
#include "picker/selection_screen.h"
#include "picker/truncation_check.h"

SystemFailure BuildNameList(DirectorySearch& search, Console& console, const PickerOptions& options,
                            InputStream& list_input, NameGrid& grid, ListForm form) {
  int truncated = 0;
  if (SystemFailure failure = CollectNames(search, options, list_input, grid, truncated, form))
    return failure;
  // Nothing is asked when no source was cut; two cut sources ask twice, each time waiting for the
  // user.
  for (int n = 0; n < truncated; ++n) ReportTruncation(console);
  OrderNames(grid, options.SelectMode);
  return {};
}

const RunOutput& RunPicker(PickerState& state, const std::vector<std::string_view>& args) {
  const PickerDevices& devices = state.Devices;
  // Each step is given only the parts it reads.
  const MessageStreams messages = MessageStreamsOf(devices);
  const ListInputPlaces list_places = ListInputPlacesOf(devices);
  const ListOutputPlaces output_places = ListOutputPlacesOf(devices);
  PickerOptions& options = state.Options;
  // A reference into state, so what the parser and the writer put there is what the caller gets
  // back.
  RunOutput& end = state.Output;
  if (ParseCommandLine(args, list_places, messages, options, state.ListInputText, end) ==
      ParseOutcome::EndRun)
    return end;
  end.Failure = BuildNameList(*devices.Search, *devices.ConsoleText, options, state.ListInputText,
                              state.Grid, devices.NameEnds);
  if (end.Failure) return end;
  // The list is written once the screen is done with, below it.
  if (SelectNames(*devices.ConsoleText, *devices.TimeOfDay, options, state.Grid))
    end.Failure = WriteListFile(output_places, messages, options, state.Grid, end);
  devices.ConsoleText->Flush();
  return end;
}
