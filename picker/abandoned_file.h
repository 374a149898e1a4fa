#pragma once

#include <string_view>

// A file that is to go if the run ends before it is complete (a list being written beside
// the one it replaces): an ending signal and a failed allocation remove it, once main has
// made RemoveAbandonedFile the discard hook. Paths longer than 4,095 bytes are not kept.
// Clear it once the file is in place.
void SetAbandonedFile(std::string_view path);
void ClearAbandonedFile();
// Removes the file set, if any; async-signal-safe.
void RemoveAbandonedFile();
