#pragma once

#include <cerrno>

// A call interrupted by a signal (a resize, a continue) is made again: that is no failure.
// Both forms are async-signal-safe.

// For a system call, whose result is negative with errno set when it fails.
template <class Call>
auto RetryInterrupted(Call call) {
  decltype(call()) result;
  do result = call();
  while (result < 0 && errno == EINTR);
  return result;
}

// For a call that returns an error number, 0 when it succeeds.
template <class Call>
int RetryInterruptedError(Call call) {
  int error;
  do error = call();
  while (error == EINTR);
  return error;
}
