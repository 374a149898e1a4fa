#include "picker/key_table.h"

#include <array>

#include "console/pc_keys.h"

namespace {

using namespace pc_key;

// The hold of the s rule: an s typed sooner than this after a type-ahead character carries
// the run on instead of marking.
constexpr std::int32_t kMarkHoldHundredths = 50;

struct KeyRow {
  std::uint8_t Byte;
  KeyAction Action;
};

// Keys are bytes: an extended key's 0 is typed ahead like any other byte and its scan code
// then comes as a key of its own. So the capitals with the cursor keys' scan codes, G H I K
// M O P Q, move the cursor as those keys do and never search; a scan code with no row here
// (a function key, Insert) is typed ahead after its 0 and so matches nothing. Delete (0,
// 83) is an "S": the s rule carries its run on, unless the two bytes come half a second
// apart, when it marks in select mode.
constexpr KeyRow kKeyRows[] = {
    {kEnter, KeyAction::Accept},     {kEsc, KeyAction::Abort}, {' ', KeyAction::UnmarkAndStep},
    {'-', KeyAction::UnmarkAndStep}, {kHome, KeyAction::Home}, {kUp, KeyAction::Up},
    {kPageUp, KeyAction::PageUp},    {kLeft, KeyAction::Left}, {kRight, KeyAction::Right},
    {kEnd, KeyAction::End},          {kDown, KeyAction::Down}, {kPageDown, KeyAction::PageDown},
};

constexpr std::array<KeyAction, 256> MakeKeyTable() {
  std::array<KeyAction, 256> table{};
  table.fill(KeyAction::TypeAhead);
  for (const KeyRow& row : kKeyRows) table[row.Byte] = row.Action;
  return table;
}

constexpr std::array<KeyAction, 256> kKeyTable = MakeKeyTable();

}  // namespace

KeyAction ClassifyKey(std::uint8_t byte, std::int32_t since_type_ahead, bool select_mode) {
  // The s rule: an s marks unless it comes soon after a type-ahead character; outside select
  // mode nothing marks, so every s is typed ahead.
  if (TakesSRule(byte))
    return select_mode && since_type_ahead >= kMarkHoldHundredths ? KeyAction::MarkAndStep
                                                                  : KeyAction::TypeAhead;
  return kKeyTable[byte];
}
