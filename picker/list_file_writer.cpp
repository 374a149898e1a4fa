#include "picker/list_file_writer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "picker/message_routing.h"

namespace {

bool IsConsoleName(const std::string& name) {
  return strcasecmp(name.c_str(), "con") == 0;
}

bool TerminalPresent(TerminalFiles& terminal) {
  int fd = terminal.OpenTerminal(O_WRONLY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Where the lines go: to the terminal, below the screen once it is closed (true), or into
// the target. "con" is the terminal whatever the standard streams are; every other name is
// a path, opened as given, and only what is the picker's own terminal goes to the screen
// (another terminal is a device like any). False: the output could not be opened.
bool OpenOutput(const std::string& name, const PickerDevices& devices, ListFileTarget& target,
                bool& to_terminal) {
  if (IsConsoleName(name)) {
    to_terminal = TerminalPresent(*devices.Terminal);
    if (!to_terminal) target.Use(devices.StandardOutputFd);
    return true;
  }
  if (name.empty()) {
    to_terminal = devices.StandardOutputIsTerminal;
    target.Use(devices.StandardOutputFd);
    return true;
  }
  if (!target.Open(name)) return false;
  to_terminal = devices.Terminal->IsTerminal(target.Descriptor());
  return true;
}

// A pipe, a FIFO or a socket gets the list after the screen: its reader may print at once,
// and must start below the final screen.
bool ReadsAfterTheScreen(const ListFileTarget& target, ListFileOperations& ops) {
  struct stat status {};
  if (target.Descriptor() < 0 || ops.FileStatus(target.Descriptor(), status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

const char* FailedStep(ListStep step) {
  switch (step) {
    case ListStep::Empty:
      return "emptying the list file";
    case ListStep::Sync:
      return "flushing the list file to the disk";
    case ListStep::Permissions:
      return "setting the list file's permissions";
    case ListStep::Close:
      return "closing the list file";
    default:
      return "writing the list file";
  }
}

SystemFailure ReportOpenFailure(PickerState& state, int error) {
  state.Output.ExitStatus = error;
  std::string message =
      "Could not open the output file (" + state.Options.OutputFileName.Shown + "); crashed.";
  if (MessageStreamIsTerminal(state.Devices, state.Options)) {
    state.Output.LinesForTerminal.emplace_back();
    state.Output.LinesForTerminal.push_back(std::move(message));
    return {};
  }
  if (SystemFailure failure = WriteMessageLine(state.Devices, state.Options, "")) return failure;
  return WriteMessageLine(state.Devices, state.Options, message);
}

}  // namespace

ListWriteOutcome WriteMarkedNames(const NameGrid& grid, std::string_view directory,
                                  const std::string& output_name, const PickerDevices& devices,
                                  ListFileOperations& ops) {
  ListWriteOutcome outcome;
  auto target = std::make_shared<ListFileTarget>(ops, devices.LineEnds);
  bool to_terminal = false;
  if (!OpenOutput(output_name, devices, *target, to_terminal)) {
    outcome.Failure = target->Failure();
    return outcome;
  }
  bool after_screen = !to_terminal && ReadsAfterTheScreen(*target, ops);
  if (after_screen) target->HoldLines();
  for (std::int16_t k = 1; k <= grid.EntryCount; ++k) {
    const NameEntry& entry = grid.Names[k];
    if (entry.Selected == 0 || entry.NameLength == 0) continue;
    if (to_terminal)
      outcome.LinesForTerminal.emplace_back(directory).append(grid.Names.KeptName(k));
    else
      target->AddLine(directory, grid.Names.KeptName(k));
    ++outcome.Written;
  }
  if (after_screen)
    outcome.ListAfterScreen = std::move(target);
  else if (!target->Finish())
    outcome.Failure = target->Failure();
  return outcome;
}

SystemFailure WriteListFile(PickerState& state) {
  Console& console = *state.Devices.ConsoleText;
  console.Flush();
  console.ReleaseKeyboard();
  ListFileOperations& ops =
      state.Devices.ListFiles ? *state.Devices.ListFiles : PosixListFileOperations();
  // With one mask its directory goes before each name; with several every name carries its
  // own already.
  std::string_view prefix = state.Options.SingleMask
                                ? std::string_view(state.Grid.ListDirectory.Full)
                                : std::string_view();
  ListWriteOutcome outcome =
      WriteMarkedNames(state.Grid, prefix, state.Options.OutputFileName.Full, state.Devices, ops);
  std::vector<std::string>& lines = state.Output.LinesForTerminal;
  lines.insert(lines.end(), std::make_move_iterator(outcome.LinesForTerminal.begin()),
               std::make_move_iterator(outcome.LinesForTerminal.end()));
  const ListFailure& failure = outcome.Failure;
  if (failure.Step == ListStep::Open || failure.Step == ListStep::Rename)
    return ReportOpenFailure(state, failure.Error);
  if (failure.Step != ListStep::None) return {failure.Error, FailedStep(failure.Step)};
  console.Write("Writing " + std::to_string(outcome.Written) +
                " file names to: " + state.Options.OutputFileName.Shown + "  ");
  console.Flush();
  state.Output.ListAfterScreen = std::move(outcome.ListAfterScreen);
  return {};
}

SystemFailure SendListAfterScreen(RunOutput& end) {
  std::shared_ptr<ListFileTarget> target = std::move(end.ListAfterScreen);
  if (!target || target->Finish()) return {};
  return {target->Failure().Error, FailedStep(target->Failure().Step)};
}

SystemFailure ShowLinesForTerminal(Console& lines, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    lines.Write(name);
    lines.WriteLineEnd();
  }
  lines.Flush();
  return lines.Failure();
}
