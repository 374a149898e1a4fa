#pragma once

#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "picker/name_table.h"
#include "picker/picker_options.h"

// Prints a short grid plainly, or runs the selection screen and leaves it with the cursor
// at the start of the help row. True: it ended with Enter in select mode, so the marked
// names are to be written.
bool SelectNames(Console& console, Clock& clock, const PickerOptions& options, NameGrid& grid);

// The key loop over the painted list window: reads a key, has the navigator move, and paints
// what it recorded. True for Enter, false for Esc; the Selected flags keep the marks.
bool NavigateNames(Console& console, Clock& clock, NameGrid& grid, bool select_mode);

// The title over the frame, cut to the columns between its corners (kTitleRoom).
std::string SelectionTitle(const PickerOptions& options, const NameGrid& grid);
