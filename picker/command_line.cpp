#include "picker/command_line.h"

#include <string>

#include "picker/standard_output.h"
#include "picker/text_cut.h"

namespace {

const char* const kUsage[] = {
    "Skimbler [-filename] [masks] [masks] ...",
    "Skimbler [-o] [filename] -i f.lst ",
    "   Skimbler on the screen.",
    "   Allows you to select files on screen & create a list of files.",
    "   Writes to the output file:  filename",
    "",
    "   -i file.lst  allows you to pick from an existing list.",
    "   -o filename may also be specified as -filename ",
    "   Masks are like  *.*  or  c:\\memos\\*.* ",
    "   Default mask is *.*",
    "   No default output filename.",
    "   Use \"Skimbler ?\" to get help.",
};

void SetStartValues(PickerState& state) {
  state.Options.MasksGiven = false;
  state.Grid.RowCount = 0;
  state.Options.SelectMode = false;
  state.Options.SingleMask = false;
  state.Options.MaskList.clear();
  state.Grid.ColumnX.fill(0);
  state.Options.OutputFileName.Shown.clear();
  state.Options.ListInput = false;
  state.Grid.ListDirectory.Shown.clear();
  state.Grid.ListDirectory.Full.clear();
  state.Options.ListFileName.Shown.clear();
  state.Options.ListFileName.Full.clear();
}

// The shown name keeps 48 bytes, the bound one all; a leading "-" goes from both.
void NameOutput(PickerState& state, std::string_view full) {
  state.Options.OutputFileName.Shown = CutText(full, NameCapacity);
  state.Options.OutputFileName.Full = full;
}

void DropLeadingDash(PickerState& state) {
  if (state.Options.OutputFileName.Shown.empty() ||
      state.Options.OutputFileName.Shown.front() != '-')
    return;
  state.Options.OutputFileName.Shown.erase(0, 1);
  if (!state.Options.OutputFileName.Full.empty() &&
      state.Options.OutputFileName.Full.front() == '-')
    state.Options.OutputFileName.Full.erase(0, 1);
}

bool OpenListFile(PickerState& state) {
  int error = state.ListInputText.Open(state.Options.ListFileName.Full, *state.Devices.Terminal);
  if (error == 0) return true;
  state.Output.ExitStatus = error;
  state.Output.Failure = WriteMessageLine(
      state, "Could not open the file (" + state.Options.ListFileName.Shown + ") Crashed.");
  return false;
}

bool IsOutputOption(std::string_view a) {
  return a == "-o" || a == "-O";
}

// Argument n by the argument table: the first test that holds decides. Returns the number
// of the last argument it used (an option takes the one after it along).
std::size_t ReadArgument(PickerState& state, const std::vector<std::string_view>& args,
                         std::size_t n, bool& help_wanted) {
  std::string_view full = args[n - 1];
  std::string_view a = CutText(full, ArgumentCapacity);
  bool has_next = n < args.size();
  if ((n == 1 && a == "?") || a == "-?") {
    help_wanted = true;
  } else if (a == "-i" || a == "-I") {
    if (has_next) {
      state.Options.ListFileName.Full = args[n];
      state.Options.ListFileName.Shown = CutText(args[n], ArgumentCapacity);
    }
    state.Options.ListInput = true;
    return n + 1;
  } else if (n == 1 || IsOutputOption(a)) {
    if (!IsOutputOption(a))
      NameOutput(state, full);
    else if (has_next)
      NameOutput(state, args[n]);
    state.Options.SelectMode = true;
    DropLeadingDash(state);
    return IsOutputOption(a) ? n + 1 : n;
  } else if (!a.empty() && a.front() == '-') {
    state.Options.SelectMode = true;
    NameOutput(state, full.substr(1));
  } else {
    state.Options.MasksGiven = true;
    state.Options.MaskList.push_back(
        MaskText{std::string(full), std::string(CutText(a, NameCapacity))});
  }
  return n;
}

}  // namespace

void ShowUsage(PickerState& state) {
  for (const char* line : kUsage) {
    state.Devices.ConsoleText->Write(line);
    state.Devices.ConsoleText->WriteLineEnd();
  }
  state.Devices.ConsoleText->Flush();
}

ParseOutcome ParseCommandLine(PickerState& state, const std::vector<std::string_view>& args) {
  SetStartValues(state);
  bool help_wanted = false;
  for (std::size_t n = 1; n <= args.size(); ++n) n = ReadArgument(state, args, n, help_wanted);
  if (state.Options.ListInput && !OpenListFile(state)) return ParseOutcome::EndRun;
  if (help_wanted) {
    ShowUsage(state);
    return ParseOutcome::EndRun;
  }
  state.Options.SingleMask = state.Options.MaskList.size() <= 1;
  return ParseOutcome::Continue;
}
