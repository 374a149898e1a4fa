#include "picker/message_routing.h"

#include <sys/stat.h>

#include <string>

#include "base/line_end.h"
#include "base/runtime_error.h"
#include "base/same_file.h"

namespace {

// The name reaches the file the standard output is (a look that opens nothing: a FIFO's
// open would wait).
bool NamesStandardOutput(const std::string& name, const PickerDevices& devices) {
  if (devices.StandardOutputFd < 0) return false;
  struct stat named {};
  struct stat output {};
  return devices.ListFiles->ReachedStatus(name, named) == 0 &&
         devices.ListFiles->FileStatus(devices.StandardOutputFd, output) == 0 &&
         IsSameFile(named, output);
}

// A pipe, a FIFO or a socket: the reader at its other end takes every line as data.
bool StandardOutputIsAStream(const PickerDevices& devices) {
  struct stat status {};
  if (devices.StandardOutputFd < 0 ||
      devices.ListFiles->FileStatus(devices.StandardOutputFd, status) != 0)
    return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

}  // namespace

bool MessagesToStandardError(const PickerDevices& devices, const PickerOptions& options) {
  if (StandardOutputIsAStream(devices)) return true;
  if (!options.SelectMode) return false;
  const std::string& name = options.OutputFileName.Full;
  return name.empty() || NamesStandardOutput(name, devices);
}

std::string_view TextLineEnd(const PickerDevices& devices, int fd) {
  struct stat status {};
  int error = devices.ListFiles->FileStatus(fd, status);
  return LineEndForLook(devices.TextLineEnds, error, status);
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
  line += TextLineEnd(devices, fd);
  if (int error = WriteAll(fd, line))
    return {error, to_error ? "writing to the standard error" : "writing to the standard output"};
  return {};
}
