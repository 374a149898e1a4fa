/*
 * Ends a failed run in a fixed order: restore hook, removal of the abandoned file, report, exit.
 * The hook and the path sit in static storage, where a signal handler can reach them without
 * allocating.
 */
#include "console/runtime_error.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
volatile RestoreHook g_restore_hook = nullptr;
char g_abandoned[4096] = {};
volatile sig_atomic_t g_has_abandoned = 0;
}  // namespace

void SetAbandonedFile(std::string_view path) {
  // Down before the length check and the copy, so a path too long also drops the one set earlier.
  g_has_abandoned = 0;
  if (path.size() >= sizeof g_abandoned) return;
  std::memcpy(g_abandoned, path.data(), path.size());
  g_abandoned[path.size()] = '\0';
  g_has_abandoned = 1;
}

void ClearAbandonedFile() {
  g_has_abandoned = 0;
}

void RemoveAbandonedFile() {
  if (!g_has_abandoned) return;
  g_has_abandoned = 0;
  unlink(g_abandoned);
}

void SetRestoreHook(RestoreHook hook) {
  g_restore_hook = hook;
}

void RunRestoreHook() {
  if (RestoreHook hook = g_restore_hook) hook();
}

void RuntimeError(int error_number, std::string_view what) {
  if (error_number == 0) error_number = EIO;
  RunRestoreHook();
  RemoveAbandonedFile();
  std::string line = "skimbler: runtime error " + std::to_string(error_number) + ": ";
  line.append(what);
  line += ": ";
  line += std::strerror(error_number);
  line += '\n';
  // _Exit flushes no stdio buffers, so pending output must go out here.
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // A status keeps only the low eight bits: 256 would read as 0, success, so it becomes EIO.
  std::_Exit(error_number & 0xFF ? error_number : EIO);
}
