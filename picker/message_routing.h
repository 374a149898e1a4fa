#pragma once

#include <string_view>

#include "base/write_all.h"
#include "picker/message_streams.h"
#include "picker/picker_options.h"

// A message goes where the list does not: to standard error when the list goes into the
// standard output's stream (an empty output name, or a name that reaches the same file, as
// /dev/stdout or /dev/fd/1 do) and whenever the standard output is a pipe, a FIFO or a
// socket, whose reader takes every line as data; to the standard output else. So no message
// becomes a name.
bool MessagesToStandardError(const MessageStreams& streams, const PickerOptions& options);
bool MessageStreamIsTerminal(const MessageStreams& streams, const PickerOptions& options);

// The line end of text written to fd, by the setting and what fd is (looked at through the
// list file operations).
std::string_view TextLineEnd(const MessageStreams& streams, int fd);

// Writes one message line, ended by the text line end, to the message stream. Where that is
// a terminal it goes through the console, so that no byte of a name can drive the terminal.
// Returns what failed, if writing did.
SystemFailure WriteMessageLine(const MessageStreams& streams, const PickerOptions& options,
                               std::string_view text);
