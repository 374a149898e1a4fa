/*
 * Checks which action the picker takes for one key byte, given the time since the last type-ahead
 * and whether names can be marked. Each row of the table is one call of ClassifyKey, which gets
 * everything it needs as arguments, so the rows do not depend on their order.
 */
#include "picker/key_table.h"

#include <gtest/gtest.h>

#include "console/pc_keys.h"

namespace {

// The time is in hundredths of a second: the half-second hold is 50 in the rows below.
struct KeyCase {
  const char* name;
  std::uint8_t byte;
  std::int32_t since_type_ahead;
  bool select_mode;
  KeyAction action;
};

// GoogleTest finds this by its name and its namespace and prints the case's name on a failure;
// without it the output would be the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class ClassifyKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ClassifyKeyTable, DecidesWhatTheByteDoes) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(ClassifyKey(c.byte, c.since_type_ahead, c.select_mode), c.action);
}

using pc_key::kExtended;
// Ten seconds, far beyond the hold of 50.
constexpr std::int32_t kLongAgo = 1000;

// The hold's limit belongs to marking: at 50 an s marks, at 49 it is typed ahead. When browsing,
// an s is typed ahead however long ago the last one was. Cursor keys come as bare capital letters,
// so P moves down while p is typed ahead. The names become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyKeyTable,
    ::testing::Values(
        KeyCase{"enter_accepts", pc_key::kEnter, 0, true, KeyAction::Accept},
        KeyCase{"enter_accepts_when_browsing", pc_key::kEnter, 0, false, KeyAction::Accept},
        KeyCase{"ctrl_j_is_not_enter", 10, 0, true, KeyAction::TypeAhead},
        KeyCase{"esc_aborts", pc_key::kEsc, 0, true, KeyAction::Abort},
        KeyCase{"blank_unmarks", ' ', 0, true, KeyAction::UnmarkAndStep},
        KeyCase{"dash_unmarks", '-', 0, true, KeyAction::UnmarkAndStep},
        KeyCase{"blank_steps_when_browsing", ' ', 0, false, KeyAction::UnmarkAndStep},
        KeyCase{"dash_steps_when_browsing", '-', 0, false, KeyAction::UnmarkAndStep},
        // The s rule, at its hold of half a second.
        KeyCase{"s_long_after_type_ahead_marks", 's', kLongAgo, true, KeyAction::MarkAndStep},
        KeyCase{"s_at_the_hold_marks", 's', 50, true, KeyAction::MarkAndStep},
        KeyCase{"s_just_inside_the_hold_types_ahead", 's', 49, true, KeyAction::TypeAhead},
        KeyCase{"capital_s_long_after_marks", 'S', kLongAgo, true, KeyAction::MarkAndStep},
        KeyCase{"capital_s_soon_after_types_ahead", 'S', 10, true, KeyAction::TypeAhead},
        KeyCase{"s_never_marks_when_browsing", 's', kLongAgo, false, KeyAction::TypeAhead},
        KeyCase{"capital_s_never_marks_when_browsing", 'S', kLongAgo, false, KeyAction::TypeAhead},
        // The cursor keys' scan codes are the capitals G H I K M O P Q.
        KeyCase{"home_is_g", 'G', 0, true, KeyAction::Home},
        KeyCase{"up_is_h", 'H', 0, true, KeyAction::Up},
        KeyCase{"page_up_is_i", 'I', 0, true, KeyAction::PageUp},
        KeyCase{"left_is_k", 'K', 0, true, KeyAction::Left},
        KeyCase{"right_is_m", 'M', 0, true, KeyAction::Right},
        KeyCase{"end_is_o", 'O', 0, true, KeyAction::End},
        KeyCase{"down_is_p", 'P', 0, false, KeyAction::Down},
        KeyCase{"page_down_is_q", 'Q', 0, false, KeyAction::PageDown},
        KeyCase{"small_cursor_letters_type_ahead", 'p', 0, true, KeyAction::TypeAhead},
        KeyCase{"other_capitals_type_ahead", 'J', 0, true, KeyAction::TypeAhead},
        KeyCase{"extended_zero_types_ahead", kExtended, 0, true, KeyAction::TypeAhead},
        KeyCase{"function_key_scan_code_types_ahead", pc_key::kF1, 0, true, KeyAction::TypeAhead},
        KeyCase{"insert_scan_code_types_ahead", pc_key::kInsert, 0, true, KeyAction::TypeAhead},
        KeyCase{"digit_types_ahead", '7', 0, true, KeyAction::TypeAhead},
        KeyCase{"utf8_byte_types_ahead", 0xC3, 0, true, KeyAction::TypeAhead}),
    [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

}  // namespace
