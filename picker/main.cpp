#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>

#include "base/line_end.h"
#include "base/runtime_error.h"
#include "base/standard_streams.h"
#include "console/clock.h"
#include "console/terminal_console.h"
#include "console/terminal_files.h"
#include "picker/abandoned_file.h"
#include "picker/directory_search.h"
#include "picker/list_file_writer.h"
#include "picker/list_form.h"
#include "picker/skimbler.h"

namespace {
void OutOfMemory() {
  EndRunOutOfMemory("skimbler");
}
}  // namespace

int main(int argc, char** argv) {
  // First: a closed standard stream stays closed to the run, held where nothing takes it.
  ClosedStreams closed = HoldClosedStandardStreams();
  std::set_new_handler(OutOfMemory);
  // A list half written beside the one it replaces goes with a run that ends at once.
  SetDiscardHook(RemoveAbandonedFile);
  // A reader that goes away, or a file-size limit, shows as a failed write, reported like
  // any other.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  // The environment is read here once: it sets how the list's names end, and how lines of
  // text end, apart.
  const char* line_end = std::getenv("SKIMBLER_LINE_END");
  LineEndSetting text_line_ends = LineEndSettingFor(line_end);
  std::unique_ptr<Console> console = OpenTerminalConsole(text_line_ends);
  SystemClock clock;
  ListForm name_ends = ListFormFor(line_end);
  std::unique_ptr<DirectorySearch> search = MakePosixDirectorySearch(name_ends == ListForm::Nul);
  std::unique_ptr<TerminalFiles> terminal = MakeTerminalFiles();
  PickerState state;
  state.Devices.ConsoleText = console.get();
  state.Devices.TimeOfDay = &clock;
  state.Devices.Search = search.get();
  state.Devices.Terminal = terminal.get();
  // A list or a message for a closed stream fails (EBADF); closed standard error only loses
  // its messages.
  state.Devices.StandardInputFd = closed.Input ? -1 : STDIN_FILENO;
  state.Devices.StandardOutputFd = closed.Output ? -1 : STDOUT_FILENO;
  state.Devices.StandardOutputIsTerminal = terminal->IsTerminal(state.Devices.StandardOutputFd);
  state.Devices.StandardErrorIsTerminal = terminal->IsTerminal(STDERR_FILENO);
  state.Devices.ClosedAtStart = closed;
  state.Devices.TextLineEnds = text_line_ends;
  state.Devices.NameEnds = name_ends;

  std::vector<std::string_view> args(argv + 1, argv + argc);
  RunPicker(state, args);
  RunOutput& end = state.Output;
  SystemFailure failure = end.Failure ? end.Failure : console->Failure();
  console.reset();
  // What goes out below the closed screen: lines for the terminal, or the list for a reader
  // that prints at once.
  if (!failure && !end.LinesForTerminal.empty())
    failure = ShowLinesForTerminal(end.LinesForTerminal, *OpenTerminalConsole(text_line_ends));
  if (!failure) failure = SendListAfterScreen(end);
  if (failure) return WriteRuntimeError("skimbler", failure);
  return end.ExitStatus;
}
