/*
 * Picks the standard output or the standard error for a message, then writes the message there.
 * MessagesToStandardError decides from a look at what the streams are now; the terminal test and
 * the writer both ask it, so they go by the same rule. No answer is kept between calls, so the
 * looks are made again for the next message.
 */
#include "picker/message_routing.h"

#include <sys/stat.h>

#include <string>

#include "base/line_end.h"
#include "base/runtime_error.h"
#include "base/same_file.h"

namespace {

// The name reaches the file the standard output is (a look that opens nothing: a FIFO's
// open would wait).
bool NamesStandardOutput(const std::string& name, const MessageStreams& streams) {
  if (streams.StandardOutputFd < 0) return false;
  struct stat named {};
  struct stat output {};
  // If either look fails, the two count as different files and the name does not send messages to
  // the standard error.
  return streams.ListFiles->ReachedStatus(name, named) == 0 &&
         streams.ListFiles->FileStatus(streams.StandardOutputFd, output) == 0 &&
         IsSameFile(named, output);
}

// A pipe, a FIFO or a socket: the reader at its other end takes every line as data.
bool StandardOutputIsAStream(const MessageStreams& streams) {
  struct stat status {};
  if (streams.StandardOutputFd < 0 ||
      streams.ListFiles->FileStatus(streams.StandardOutputFd, status) != 0)
    return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

}  // namespace

bool MessagesToStandardError(const MessageStreams& streams, const PickerOptions& options) {
  // Asked first because it holds outside select mode too.
  if (StandardOutputIsAStream(streams)) return true;
  if (!options.SelectMode) return false;
  const std::string& name = options.OutputFileName.Full;
  return name.empty() || NamesStandardOutput(name, streams);
}

std::string_view TextLineEnd(const MessageStreams& streams, int fd) {
  struct stat status {};
  int error = streams.ListFiles->FileStatus(fd, status);
  return LineEndForLook(streams.TextLineEnds, error, status);
}

bool MessageStreamIsTerminal(const MessageStreams& streams, const PickerOptions& options) {
  return MessagesToStandardError(streams, options) ? streams.StandardErrorIsTerminal
                                                   : streams.StandardOutputIsTerminal;
}

SystemFailure WriteMessageLine(const MessageStreams& streams, const PickerOptions& options,
                               std::string_view text) {
  bool to_error = MessagesToStandardError(streams, options);
  bool to_terminal = to_error ? streams.StandardErrorIsTerminal : streams.StandardOutputIsTerminal;
  // ConsoleText is null by default and must be set before either terminal flag is. A console
  // failure is not returned here; main asks the console for it after the run.
  if (to_terminal) {
    streams.ConsoleText->Write(text);
    streams.ConsoleText->WriteLineEnd();
    streams.ConsoleText->Flush();
    return {};
  }
  int fd = to_error ? streams.StandardErrorFd : streams.StandardOutputFd;
  // Joined first, so that one WriteAll call gets the whole line.
  std::string line(text);
  line += TextLineEnd(streams, fd);
  if (int error = WriteAll(fd, line))
    return {error, to_error ? "writing to the standard error" : "writing to the standard output"};
  return {};
}
