#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

// What SKIMBLER_LINE_END asks for: one line end for every place, or the one each place
// expects.
enum class LineEndSetting : std::uint8_t { ByPlace, Lf, CrLf };

// The setting for a SKIMBLER_LINE_END value (null: not set): exactly "lf" or "crlf"; any
// other value keeps the rule by place.
LineEndSetting LineEndSettingFor(const char* value);

// The environment's setting; read once.
LineEndSetting TextLineEndSetting();

// The line end for a place of the file type in mode (st_mode): LF alone for a pipe, a FIFO
// or a socket, whose reader splits lines at LF (a CR would end every name there); CR LF, the
// list file format's own, for a regular file, a device or anything else.
std::string_view LineEndForPlace(LineEndSetting setting, mode_t mode);

// The line end of text written to fd, by the setting and what fd is.
std::string_view LineEndFor(LineEndSetting setting, int fd);

// The line end of text written to fd, as the environment and the place set it.
std::string_view TextLineEnd(int fd);
