#include "picker/list_file_writer.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "picker/standard_output.h"

namespace {

// Where the lines go: a file, the standard output, or the console when that is a terminal.
// Lines for the terminal wait until the report stands on the screen, then come below it.
struct ListTarget {
  int Fd = -1;
  bool Owned = false;
  bool ThroughConsole = false;
  std::string Pending;  // lines not yet written to Fd
  std::vector<std::string> TerminalLines;
};

// A break request or a signal waits while a named file is written, so that Enter never
// leaves half a list behind.
class SignalsHeld {
 public:
  explicit SignalsHeld(bool hold) : held_(hold) {
    if (!held_) return;
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() {
    if (held_) sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  bool held_;
  sigset_t previous_{};
};

bool IsConsoleName(const std::string& name) {
  return strcasecmp(name.c_str(), "con") == 0;
}

bool TerminalPresent() {
  int fd = open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Returns 0 or the error of the create.
int CreateTarget(PickerState& state, ListTarget& target) {
  const std::string& name = state.ListOutputName;
  if (name.empty() || IsConsoleName(name)) {
    target.ThroughConsole = name.empty() ? state.StandardOutputIsTerminal : TerminalPresent();
    target.Fd = state.StandardOutputFd;
    return 0;
  }
  target.Fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (target.Fd < 0) return errno;
  target.Owned = true;
  return 0;
}

void Flush(ListTarget& target) {
  if (int error = WriteAll(target.Fd, target.Pending)) RuntimeError(error, "writing the list file");
  target.Pending.clear();
}

void WriteLine(ListTarget& target, std::string_view prefix, std::string_view name) {
  if (target.ThroughConsole) {
    target.TerminalLines.emplace_back(prefix).append(name);
    return;
  }
  target.Pending.append(prefix).append(name).append("\r\n");
  if (target.Pending.size() >= 64 * 1024) Flush(target);
}

void CloseTarget(ListTarget& target) {
  if (!target.ThroughConsole) Flush(target);
  if (target.Owned && close(target.Fd) != 0 && errno != EINTR)
    RuntimeError(errno, "closing the list file");
}

// The lines go below the report as ordinary output over the whole width of the screen, so
// that the frame scrolls up whole and the shell goes on after the last name.
void ShowLinesBelowTheReport(Console& console, const std::vector<std::string>& lines) {
  std::int16_t column = console.CursorColumn();
  std::int16_t row = console.CursorRow();
  console.SetTextWindow(1, 1, 80, 25);
  console.MoveCursor(column, row);
  for (const std::string& line : lines) {
    console.WriteLineEnd();
    console.Write(line);
  }
  console.WriteLineEnd();
  console.Flush();
}

void ReportOpenFailure(PickerState& state) {
  WriteStandardOutputLine(state, "");
  WriteStandardOutputLine(
      state, "Could not open the output file (" + state.OutputFileName + "); crashed.");
}

}  // namespace

void WriteListFile(PickerState& state) {
  state.ConsoleText->Flush();
  ListTarget target;
  bool named = !state.ListOutputName.empty() && !IsConsoleName(state.ListOutputName);
  SignalsHeld held(named);
  if (CreateTarget(state, target) != 0) {
    ReportOpenFailure(state);
    return;
  }
  std::int16_t written = 0;
  if (!state.SingleMask) {
    state.ListDirectory.clear();
    state.ListDirectoryPath.clear();
  }
  for (std::int16_t k = 1; k <= state.EntryCount; ++k) {
    const NameEntry& entry = state.Names[k];
    if (entry.Selected == 0 || entry.NameLength == 0) continue;
    WriteLine(target, state.ListDirectoryPath, state.Names.KeptName(k));
    ++written;
  }
  CloseTarget(target);
  Console& console = *state.ConsoleText;
  console.Write("Writing " + std::to_string(written) + " file names to: " + state.OutputFileName +
                "  ");
  console.Flush();
  if (target.ThroughConsole) ShowLinesBelowTheReport(console, target.TerminalLines);
}
