#pragma once

// The selection screen's help line, as the tests expect it on row 25 (kept apart from the
// program's own text, so that a change there shows in the tests).
inline constexpr char kHelpLine[] =
    " Use:  \"s\" to select;  \" \" to deselect;  \"CR\" when done;  \"ESC\" to abort.";
