/*
 * Picks LF or CR LF by an exact, case-sensitive match, reading the environment on each call.
 */
#include "eraser/line_end.h"

#include <cstdlib>

namespace voidsnip {

std::string_view LineEndFor(const char* setting) {
  return setting != nullptr && std::string_view(setting) == "lf" ? "\n" : "\r\n";
}

std::string_view TextLineEnd() {
  return LineEndFor(std::getenv("SKIMBLER_LINE_END"));
}

}  // namespace voidsnip
