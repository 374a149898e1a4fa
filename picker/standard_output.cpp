#include "picker/standard_output.h"

#include <unistd.h>
#include <cerrno>
#include <string>

#include "console/runtime_error.h"

namespace {

bool MessagesToStandardError(const PickerState& state) {
  return state.SelectMode && state.ListOutputName.empty();
}

}  // namespace

bool MessageStreamIsTerminal(const PickerState& state) {
  return MessagesToStandardError(state) ? state.StandardErrorIsTerminal
                                        : state.StandardOutputIsTerminal;
}

SystemFailure WriteMessageLine(PickerState& state, std::string_view text) {
  if (MessageStreamIsTerminal(state)) {
    state.ConsoleText->Write(text);
    state.ConsoleText->WriteLineEnd();
    state.ConsoleText->Flush();
    return {};
  }
  bool to_error = MessagesToStandardError(state);
  std::string line(text);
  line += state.LineEnd;
  if (int error = WriteAll(to_error ? state.StandardErrorFd : state.StandardOutputFd, line))
    return {error, to_error ? "writing to the standard error" : "writing to the standard output"};
  return {};
}
