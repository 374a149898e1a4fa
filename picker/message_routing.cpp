#include "picker/message_routing.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "base/line_end.h"
#include "base/runtime_error.h"
#include "base/same_file.h"

namespace {

// The name reaches the file the standard output is (a look that opens nothing: a FIFO's
// open would wait).
bool NamesStandardOutput(const std::string& name, int output_fd) {
  if (output_fd < 0) return false;
  struct stat named {};
  struct stat output {};
  return stat(name.c_str(), &named) == 0 && fstat(output_fd, &output) == 0 &&
         IsSameFile(named, output);
}

}  // namespace

bool MessagesToStandardError(const PickerDevices& devices, const PickerOptions& options) {
  if (!options.SelectMode) return false;
  const std::string& name = options.OutputFileName.Full;
  return name.empty() || NamesStandardOutput(name, devices.StandardOutputFd);
}

bool MessageStreamIsTerminal(const PickerDevices& devices, const PickerOptions& options) {
  return MessagesToStandardError(devices, options) ? devices.StandardErrorIsTerminal
                                                   : devices.StandardOutputIsTerminal;
}

SystemFailure WriteMessageLine(const PickerDevices& devices, const PickerOptions& options,
                               std::string_view text) {
  bool to_error = MessagesToStandardError(devices, options);
  bool to_terminal = to_error ? devices.StandardErrorIsTerminal : devices.StandardOutputIsTerminal;
  if (to_terminal) {
    devices.ConsoleText->Write(text);
    devices.ConsoleText->WriteLineEnd();
    devices.ConsoleText->Flush();
    return {};
  }
  int fd = to_error ? devices.StandardErrorFd : devices.StandardOutputFd;
  std::string line(text);
  line += LineEndFor(devices.LineEnds, fd);
  if (int error = WriteAll(fd, line))
    return {error, to_error ? "writing to the standard error" : "writing to the standard output"};
  return {};
}
