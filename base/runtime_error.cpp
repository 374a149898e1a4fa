/*
 * Builds and writes the last report of a run, and holds the two hooks for ends that can't wait. An
 * orderly end goes through WriteRuntimeError, which leaves the exit to its caller. A failed
 * allocation goes through EndRunOutOfMemory, which runs the hooks, restore before discard, and
 * ends the process itself.
 */
#include "base/runtime_error.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
volatile EndHook g_restore_hook = nullptr;
volatile EndHook g_discard_hook = nullptr;
}  // namespace

void SetRestoreHook(EndHook hook) {
  g_restore_hook = hook;
}

void RunRestoreHook() {
  // The hook is read once, so that the pointer tested is the one called.
  if (EndHook hook = g_restore_hook) hook();
}

void SetDiscardHook(EndHook hook) {
  g_discard_hook = hook;
}

void RunDiscardHook() {
  if (EndHook hook = g_discard_hook) hook();
}

std::string RuntimeErrorLine(std::string_view program, const SystemFailure& failure) {
  int status = RuntimeErrorStatus(failure.Error);
  std::string line(program);
  line += ": runtime error " + std::to_string(status) + ": ";
  line += failure.What;
  line += ": ";
  line += std::strerror(status);
  line += '\n';
  return line;
}

int RuntimeErrorStatus(int error_number) {
  // 256 has a low byte of 0 and becomes EIO; 12 stays 12.
  return (error_number & 0xFF) == 0 ? EIO : error_number;
}

int WriteRuntimeError(std::string_view program, const SystemFailure& failure) {
  std::string line = RuntimeErrorLine(program, failure);
  std::fflush(stdout);
  // Nothing is left to report a failing report to; the status still tells.
  [[maybe_unused]] ssize_t wrote = write(STDERR_FILENO, line.data(), line.size());
  return RuntimeErrorStatus(failure.Error);
}

void EndRunOutOfMemory(const char* program) {
  RunRestoreHook();
  RunDiscardHook();
  // On the stack, since a std::string could ask for the memory that has just run out.
  char line[256];
  int length = std::snprintf(line, sizeof line, "%s: runtime error %d: allocating memory: %s\n",
                             program, ENOMEM, std::strerror(ENOMEM));
  // snprintf returns the length it needed, so 256 or more means a cut line, which is dropped; the
  // status still goes out.
  if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
    [[maybe_unused]] ssize_t wrote = write(STDERR_FILENO, line, static_cast<std::size_t>(length));
  }
  _exit(ENOMEM);
}
