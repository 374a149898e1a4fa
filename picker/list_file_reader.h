#pragma once

#include <cstdint>

#include "picker/input_stream.h"
#include "picker/list_form.h"
#include "picker/name_table.h"

// Reads the list input to its end into names from count on, and closes it. One name per
// line (a line ends at CR LF, a lone CR or a lone LF; Ctrl-Z ends the file), or in the NUL
// form one name per NUL (every other byte is a name's, and a last name needs no NUL); a list
// typed at the terminal is read as lines in every form. count ends on the overflow slot if
// the list held more names than the table. Returns what failed, if reading or closing did.
SystemFailure ReadListFile(InputStream& in, NameTable& names, std::int16_t& count,
                           ListForm form = ListForm::ByPlace);
