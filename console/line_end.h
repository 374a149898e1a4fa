#pragma once

#include <string_view>

// The line end of text written to a file or a pipe: CR LF, the list file format's own, or LF
// alone when the environment sets SKIMBLER_LINE_END=lf (for tools that split lines at LF).
// Read from the environment once.
std::string_view TextLineEnd();
