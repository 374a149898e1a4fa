#pragma once

#include <string_view>

namespace voidsnip {

// The line end for a SKIMBLER_LINE_END value (null: not set): LF alone for exactly "lf", for
// tools that split lines at LF; CR LF, the usage text's own, for anything else.
std::string_view LineEndFor(const char* setting);

// The line end of every line voidsnip writes, as the environment sets it.
std::string_view TextLineEnd();

}  // namespace voidsnip
