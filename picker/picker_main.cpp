#include "picker/picker_main.h"

#include "picker/command_line.h"
#include "picker/name_collection.h"
#include "picker/selection_screen.h"

RunEnd RunPicker(PickerState& state, const std::vector<std::string_view>& args) {
  if (ParseCommandLine(state, args) == ParseOutcome::EndRun)
    return {state.Output.ExitStatus, state.Output.Failure};
  if (SystemFailure failure = BuildNameList(state)) return {0, failure};
  if (SystemFailure failure = SelectNames(state)) return {0, failure};
  state.Devices.ConsoleText->Flush();
  return {state.Output.ExitStatus, {}};
}
