/*
 * Runs command line, collection and selection in that order, returning early when the command line
 * ends the run or a step fails, before the final flush.
 */
#include "picker/picker_main.h"

#include "picker/command_line.h"
#include "picker/name_collection.h"
#include "picker/selection_screen.h"

const RunOutput& RunPicker(PickerState& state, const std::vector<std::string_view>& args) {
  RunOutput& end = state.Output;
  if (ParseCommandLine(state, args) == ParseOutcome::EndRun) return end;
  end.Failure = BuildNameList(state);
  if (end.Failure) return end;
  end.Failure = SelectNames(state);
  if (end.Failure) return end;
  state.Devices.ConsoleText->Flush();
  return end;
}
