#include "picker/standard_output.h"

#include <unistd.h>
#include <cerrno>
#include <string>

#include "console/runtime_error.h"

namespace {

bool MessagesToStandardError(const PickerState& state) {
  return state.Options.SelectMode && state.Options.OutputFileName.Full.empty();
}

}  // namespace

bool MessageStreamIsTerminal(const PickerState& state) {
  return MessagesToStandardError(state) ? state.Devices.StandardErrorIsTerminal
                                        : state.Devices.StandardOutputIsTerminal;
}

SystemFailure WriteMessageLine(PickerState& state, std::string_view text) {
  if (MessageStreamIsTerminal(state)) {
    state.Devices.ConsoleText->Write(text);
    state.Devices.ConsoleText->WriteLineEnd();
    state.Devices.ConsoleText->Flush();
    return {};
  }
  bool to_error = MessagesToStandardError(state);
  std::string line(text);
  line += state.Devices.LineEnd;
  if (int error =
          WriteAll(to_error ? state.Devices.StandardErrorFd : state.Devices.StandardOutputFd, line))
    return {error, to_error ? "writing to the standard error" : "writing to the standard output"};
  return {};
}
