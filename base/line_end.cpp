#include "base/line_end.h"

#include <cstdlib>

std::string_view LineEndFor(const char* setting) {
  return setting != nullptr && std::string_view(setting) == "lf" ? "\n" : "\r\n";
}

std::string_view TextLineEnd() {
  static const std::string_view line_end = LineEndFor(std::getenv("SKIMBLER_LINE_END"));
  return line_end;
}
