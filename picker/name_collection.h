#pragma once

#include <cstdint>
#include <string_view>

#include "base/failure.h"
#include "picker/directory_search.h"
#include "picker/list_form.h"
#include "picker/name_table.h"
#include "picker/picker_options.h"

class InputStream;

// Collects the names into grid from the list input (read in form) or the masks, in the order
// they come. Asks nothing: truncated counts the sources (the list file, each mask) that gave
// more names than the table holds, each cut back to kMaxEntries. Returns what failed, if
// reading the list file did.
SystemFailure CollectNames(DirectorySearch& search, const PickerOptions& options,
                           InputStream& list_input, NameGrid& grid, int& truncated, ListForm form);

// Stores one name per entry that the search finds for mask from count on (each after the
// mask's directory when there are several masks) and updates ListDirectory. count ends on
// the overflow slot if the mask found more names than the table holds.
void ExpandMask(DirectorySearch& search, bool single_mask, NameGrid& grid, std::string_view mask,
                std::int16_t& count);

// Lower-cases the collected names, sorts them and lays them out in columns.
void OrderNames(NameGrid& grid, bool select_mode);
