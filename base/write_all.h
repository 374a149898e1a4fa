#pragma once

#include <string_view>

// Writes all of text to fd, carrying on after interruptions and short writes. Returns 0 or
// the error of the write that failed. Async-signal-safe.
int WriteAll(int fd, std::string_view text);
