#include "console/runtime_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
volatile RestoreHook g_restore_hook = nullptr;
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
  std::string line = "skimbler: runtime error " + std::to_string(error_number) + ": ";
  line.append(what);
  line += ": ";
  line += std::strerror(error_number);
  line += '\n';
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::_Exit(error_number & 0xFF ? error_number : EIO);
}
