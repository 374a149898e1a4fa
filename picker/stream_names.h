#pragma once

#include <string>

#include "base/standard_streams.h"
#include "picker/list_file_operations.h"

// The path names a standard stream that was closed at start, whose number now holds
// /dev/null: /dev/stdin, /dev/stdout or /dev/stderr, /dev/fd/N, /proc/self/fd/N or
// /proc/PID/fd/N, itself or through symbolic links, and it reaches the file held on that
// number. A list meant for such a stream fails as the closed stream would (EBADF), rather
// than vanish into /dev/null; /dev/null named as itself is a place like any other.
bool NamesClosedStream(const std::string& path, const ClosedStreams& closed,
                       ListFileOperations& ops);
