#include "picker/picker_main.h"

#include "picker/command_line.h"
#include "picker/name_collection.h"
#include "picker/selection_screen.h"

int RunPicker(PickerState& state, const std::vector<std::string_view>& args) {
  if (ParseCommandLine(state, args) == ParseOutcome::EndRun) return state.ExitStatus;
  BuildNameList(state);
  SelectNames(state);
  state.ConsoleText->Flush();
  return state.ExitStatus;
}
