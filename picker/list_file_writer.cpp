#include "picker/list_file_writer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "picker/standard_output.h"

namespace {

// Where the lines go: a file, the standard output, or, when that is a terminal, the picker's
// list of lines to show on it once the screen is done.
struct ListTarget {
  int Fd = -1;
  bool Owned = false;
  bool ToTerminal = false;
  bool RegularFile = false;
  std::string Pending;  // lines not yet written to Fd
};

// While a regular file is emptied and written, a break request or a signal waits, so that
// Enter never leaves half a list behind. Nothing else is held: a FIFO or a device can block,
// and then the user must still be able to break.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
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

// Opens the output without emptying it yet (the open may wait on a FIFO and must stay
// breakable). Returns 0 or the error of the open.
int CreateTarget(PickerState& state, ListTarget& target) {
  const std::string& name = state.ListOutputName;
  if (name.empty() || IsConsoleName(name)) {
    target.ToTerminal = name.empty() ? state.StandardOutputIsTerminal : TerminalPresent();
    target.Fd = state.StandardOutputFd;
    return 0;
  }
  target.Fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (target.Fd < 0) return errno;
  target.Owned = true;
  struct stat status {};
  target.RegularFile = fstat(target.Fd, &status) == 0 && S_ISREG(status.st_mode);
  target.ToTerminal = isatty(target.Fd) == 1;
  return 0;
}

void EmptyTarget(const ListTarget& target) {
  if (target.RegularFile && ftruncate(target.Fd, 0) != 0)
    RuntimeError(errno, "emptying the list file");
}

void Flush(ListTarget& target) {
  if (int error = WriteAll(target.Fd, target.Pending)) RuntimeError(error, "writing the list file");
  target.Pending.clear();
}

void WriteLine(PickerState& state, ListTarget& target, std::string_view prefix,
               std::string_view name) {
  if (target.ToTerminal) {
    state.LinesForTerminal.emplace_back(prefix).append(name);
    return;
  }
  target.Pending.append(prefix).append(name).append("\r\n");
  if (target.Pending.size() >= 64 * 1024) Flush(target);
}

void CloseTarget(ListTarget& target) {
  if (!target.ToTerminal) Flush(target);
  if (target.Owned && close(target.Fd) != 0 && errno != EINTR)
    RuntimeError(errno, "closing the list file");
}

void ReportOpenFailure(PickerState& state) {
  WriteStandardOutputLine(state, "");
  WriteStandardOutputLine(
      state, "Could not open the output file (" + state.OutputFileName + "); crashed.");
}

std::int16_t WriteMarkedNames(PickerState& state, ListTarget& target) {
  std::optional<SignalsHeld> held;
  if (target.RegularFile) held.emplace();
  EmptyTarget(target);
  std::int16_t written = 0;
  for (std::int16_t k = 1; k <= state.EntryCount; ++k) {
    const NameEntry& entry = state.Names[k];
    if (entry.Selected == 0 || entry.NameLength == 0) continue;
    WriteLine(state, target, state.ListDirectoryPath, state.Names.KeptName(k));
    ++written;
  }
  CloseTarget(target);
  return written;
}

}  // namespace

void WriteListFile(PickerState& state) {
  state.ConsoleText->Flush();
  ListTarget target;
  if (CreateTarget(state, target) != 0) {
    ReportOpenFailure(state);
    return;
  }
  if (!state.SingleMask) {
    state.ListDirectory.clear();
    state.ListDirectoryPath.clear();
  }
  std::int16_t written = WriteMarkedNames(state, target);
  Console& console = *state.ConsoleText;
  console.Write("Writing " + std::to_string(written) + " file names to: " + state.OutputFileName +
                "  ");
  console.Flush();
}

void ShowLinesForTerminal(Console& lines, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    lines.Write(name);
    lines.WriteLineEnd();
  }
  lines.Flush();
}
