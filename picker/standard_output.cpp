#include "picker/standard_output.h"

#include <unistd.h>
#include <cerrno>
#include <string>

#include "console/runtime_error.h"

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t wrote = write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

void WriteStandardOutputLine(PickerState& state, std::string_view text) {
  if (state.StandardOutputIsTerminal) {
    state.ConsoleText->Write(text);
    state.ConsoleText->WriteLineEnd();
    state.ConsoleText->Flush();
    return;
  }
  std::string line(text);
  line += "\r\n";
  if (int error = WriteAll(state.StandardOutputFd, line))
    RuntimeError(error, "writing to the standard output");
}
