#include "picker/list_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/runtime_error.h"
#include "picker/console_name.h"
#include "picker/message_routing.h"
#include "picker/stream_names.h"

namespace {

bool TerminalPresent(TerminalFiles& terminal, ListFileOperations& files) {
  int fd = -1;
  if (terminal.OpenTerminal(O_WRONLY, fd) != 0) return false;
  files.Close(fd);
  return true;
}

// Where the lines go: to the terminal, below the screen once it is closed (true), or into
// the target. "con" is the terminal whatever the standard streams are; every other name is
// a path, opened as given, and only what is the picker's own terminal goes to the screen
// (another terminal is a device like any). A path that names a standard stream closed at
// start fails as that stream does. False: the output could not be opened.
bool OpenOutput(const std::string& name, const ListOutputPlaces& places, ListFileOperations& ops,
                ListFileTarget& target, bool& to_terminal) {
  if (IsConsoleName(name)) {
    to_terminal = TerminalPresent(*places.Terminal, *places.ListFiles);
    if (!to_terminal) target.Use(places.StandardOutputFd);
    return true;
  }
  if (name.empty()) {
    to_terminal = places.StandardOutputIsTerminal;
    target.Use(places.StandardOutputFd);
    return true;
  }
  if (NamesClosedStream(name, places.ClosedAtStart, ops)) {
    target.Use(-1);
    return true;
  }
  if (!target.Open(name)) return false;
  to_terminal = places.Terminal->IsTerminal(target.Descriptor());
  return true;
}

// A pipe, a FIFO or a socket gets the list after the screen: its reader may print at once,
// and must start below the final screen.
bool ReadsAfterTheScreen(const ListFileTarget& target, ListFileOperations& ops) {
  struct stat status {};
  if (target.Descriptor() < 0 || ops.FileStatus(target.Descriptor(), status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

SystemFailure ReportOpenFailure(const MessageStreams& messages, const PickerOptions& options,
                                RunOutput& output, int error) {
  output.ExitStatus = error;
  std::string message =
      "Could not open the output file (" + options.OutputFileName.Shown + "); crashed.";
  if (MessageStreamIsTerminal(messages, options)) {
    output.LinesForTerminal.emplace_back();
    output.LinesForTerminal.push_back(std::move(message));
    return {};
  }
  if (SystemFailure failure = WriteMessageLine(messages, options, "")) return failure;
  return WriteMessageLine(messages, options, message);
}

}  // namespace

ListWriteOutcome WriteMarkedNames(const NameGrid& grid, std::string_view directory,
                                  const std::string& output_name, const ListOutputPlaces& places,
                                  ListFileOperations& ops) {
  ListWriteOutcome outcome;
  auto target = std::make_shared<ListFileTarget>(ops, places.NameEnds);
  bool to_terminal = false;
  if (!OpenOutput(output_name, places, ops, *target, to_terminal)) {
    outcome.Failure = target->Failure();
    outcome.FailedStep = target->FailedStep();
    return outcome;
  }
  bool after_screen = !to_terminal && ReadsAfterTheScreen(*target, ops);
  if (after_screen) target->HoldNames();
  for (std::int16_t k = 1; k <= grid.SlotCount; ++k) {
    const NameEntry& entry = grid.Names[k];
    if (entry.Selected == 0 || entry.Name().empty()) continue;
    if (to_terminal)
      outcome.LinesForTerminal.emplace_back(directory).append(grid.Names.KeptName(k));
    else
      target->AddName(directory, grid.Names.KeptName(k));
    ++outcome.Written;
  }
  if (after_screen) {
    outcome.ListAfterScreen = std::move(target);
  } else if (!target->Finish()) {
    outcome.Failure = target->Failure();
    outcome.FailedStep = target->FailedStep();
  }
  return outcome;
}

SystemFailure WriteListFile(const ListOutputPlaces& places, const MessageStreams& messages,
                            const PickerOptions& options, const NameGrid& grid, RunOutput& output) {
  Console& console = *places.ConsoleText;
  console.Flush();
  console.ReleaseKeyboard();
  // With one mask its directory goes before each name; with several every name carries its
  // own already.
  std::string_view prefix =
      options.SingleMask ? std::string_view(grid.ListDirectory.Full) : std::string_view();
  ListWriteOutcome outcome =
      WriteMarkedNames(grid, prefix, options.OutputFileName.Full, places, *places.ListFiles);
  std::vector<std::string>& lines = output.LinesForTerminal;
  lines.insert(lines.end(), std::make_move_iterator(outcome.LinesForTerminal.begin()),
               std::make_move_iterator(outcome.LinesForTerminal.end()));
  if (outcome.FailedStep == ListStep::Open || outcome.FailedStep == ListStep::Rename)
    return ReportOpenFailure(messages, options, output, outcome.Failure.Error);
  if (outcome.Failure) return outcome.Failure;
  console.Write("Writing " + std::to_string(outcome.Written) +
                " file names to: " + options.OutputFileName.Shown + "  ");
  console.Flush();
  output.ListAfterScreen = std::move(outcome.ListAfterScreen);
  return {};
}

SystemFailure SendListAfterScreen(RunOutput& output) {
  std::shared_ptr<ListFileTarget> target = std::move(output.ListAfterScreen);
  if (!target || target->Finish()) return {};
  return target->Failure();
}

SystemFailure ShowLinesForTerminal(const std::vector<std::string>& lines, Console& terminal) {
  for (const std::string& line : lines) {
    terminal.Write(line);
    terminal.WriteLineEnd();
  }
  terminal.Flush();
  return terminal.Failure();
}
