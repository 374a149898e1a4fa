#pragma once

#include <cstdint>

#include "console/console.h"
#include "picker/input_stream.h"
#include "picker/name_table.h"

// Reads the list input to its end into names from count on, one name per line (a line ends
// at CR LF, a lone CR or a lone LF; Ctrl-Z ends the file), closes it and applies the
// truncation check on the console. Returns what failed, if reading or closing did.
SystemFailure ReadListFile(InputStream& in, NameTable& names, Console& console,
                           std::int16_t& count);
