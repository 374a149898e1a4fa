/*
 * Sends message lines to the standard output or the standard error, through the console where that
 * stream is a terminal and straight to the descriptor otherwise. Both functions ask
 * MessagesToStandardError, so the terminal test and the write agree on the stream.
 */
#include "picker/standard_output.h"

#include <unistd.h>
#include <cerrno>
#include <string>

#include "base/line_end.h"
#include "base/runtime_error.h"

namespace {

bool MessagesToStandardError(const PickerOptions& options) {
  return options.SelectMode && options.OutputFileName.Full.empty();
}

}  // namespace

bool MessageStreamIsTerminal(const PickerDevices& devices, const PickerOptions& options) {
  return MessagesToStandardError(options) ? devices.StandardErrorIsTerminal
                                          : devices.StandardOutputIsTerminal;
}

SystemFailure WriteMessageLine(const PickerDevices& devices, const PickerOptions& options,
                               std::string_view text) {
  if (MessageStreamIsTerminal(devices, options)) {
    devices.ConsoleText->Write(text);
    devices.ConsoleText->WriteLineEnd();
    devices.ConsoleText->Flush();
    return {};
  }
  bool to_error = MessagesToStandardError(options);
  int fd = to_error ? devices.StandardErrorFd : devices.StandardOutputFd;
  std::string line(text);
  line += LineEndFor(devices.LineEnds, fd);
  // WriteAll gives 0 on success; another value goes into the failure as its error number, with the
  // stream named beside it.
  if (int error = WriteAll(fd, line))
    return {error, to_error ? "writing to the standard error" : "writing to the standard output"};
  return {};
}
