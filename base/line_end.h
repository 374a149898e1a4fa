#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string_view>

// How a line of text (the usage text, a message, a report) ends where it goes to a file or a
// pipe: one line end for every place, or the one each place expects. The names of a list
// are separated by the list's own form, not by this.
enum class LineEndSetting : std::uint8_t { ByPlace, Lf, CrLf };

// The setting for a SKIMBLER_LINE_END value (null: not set): exactly "lf" or "crlf"; any
// other value keeps the rule by place. The programs read the environment once, at the start.
LineEndSetting LineEndSettingFor(const char* value);

// The line end for a place of the file type in mode (st_mode): LF alone for a pipe, a FIFO
// or a socket, whose reader splits lines at LF (a CR would end every name there); CR LF for
// a regular file, a device or anything else.
std::string_view LineEndForPlace(LineEndSetting setting, mode_t mode);

// The line end for a place that a look (fstat) answered with error and status. A place that
// can't be looked at fails its write as well, and gets a file's end.
std::string_view LineEndForLook(LineEndSetting setting, int error, const struct stat& status);
