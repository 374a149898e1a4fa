/*
 * Keeps one path in a fixed buffer behind a flag, so removal needs no allocation.
 */
#include "picker/abandoned_file.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {
char g_abandoned[4096] = {};
volatile sig_atomic_t g_has_abandoned = 0;
}  // namespace

void SetAbandonedFile(std::string_view path) {
  // Cleared before the length check, so a path too long to keep also forgets the earlier one.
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
