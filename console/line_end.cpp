/*
 * Settles the line end on the first call; any value but exactly "lf" gives CR LF.
 */
#include "console/line_end.h"

#include <cstdlib>
#include <cstring>

std::string_view TextLineEnd() {
  static const bool lf = [] {
    const char* value = std::getenv("SKIMBLER_LINE_END");
    return value != nullptr && std::strcmp(value, "lf") == 0;
  }();
  return lf ? std::string_view("\n") : std::string_view("\r\n");
}
