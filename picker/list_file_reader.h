#pragma once

#include <cstdint>

#include "picker/input_stream.h"
#include "picker/name_table.h"

// Reads the list input to its end into names from count on, one name per line (a line ends
// at CR LF, a lone CR or a lone LF; Ctrl-Z ends the file), and closes it. count ends on the
// overflow slot if the list held more names than the table. Returns what failed, if reading
// or closing did.
SystemFailure ReadListFile(InputStream& in, NameTable& names, std::int16_t& count);
