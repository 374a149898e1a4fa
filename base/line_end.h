#pragma once

#include <string_view>

// The line end for a SKIMBLER_LINE_END value (null: not set): LF alone for exactly "lf", for
// tools that split lines at LF; CR LF, the list file format's own, for anything else.
std::string_view LineEndFor(const char* setting);

// The line end of text written to a file or a pipe, as the environment sets it; read once.
std::string_view TextLineEnd();
