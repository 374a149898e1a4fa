#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

// What ends each name of a list, written or read with -i: the line end the place expects,
// one line end for every place, or one NUL byte everywhere (the form of find -print0 and
// xargs -0, which carries any name a directory holds). Texts that are not the list end
// their lines apart from this (base/line_end.h).
enum class ListForm : std::uint8_t { ByPlace, Lf, CrLf, Nul };

// The form for a SKIMBLER_LINE_END value (null: not set): exactly "lf", "crlf" or "nul"; any
// other value keeps the rule by place.
ListForm ListFormFor(const char* value);

// What follows each name written to a place of the file type in mode (st_mode): in the line
// forms by place, LF alone for a pipe, a FIFO or a socket, whose reader splits lines at LF,
// and CR LF, the list file format's own, for a regular file, a device or anything else.
std::string_view NameEndForPlace(ListForm form, mode_t mode);
