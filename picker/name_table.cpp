/*
 * Fills the slots of the name table, keeping a name in two forms: a short one inside its entry,
 * and a long one appended to a shared string and found again by offset and length.
 */
#include "picker/name_table.h"

#include <algorithm>

#include "picker/text_cut.h"

// Slot 0 is unused, so slots 1 to 1239 (1201 + 38) take 1240 elements.
NameTable::NameTable() : Slots(static_cast<std::size_t>(kTableSlots) + 1) {}

void NameTable::Store(std::int16_t slot, std::string_view prefix, std::string_view name) {
  NameEntry& entry = (*this)[slot];
  entry.Selected = 0;
  std::string_view full = name;
  if (!prefix.empty()) {
    Scratch.assign(prefix).append(name);
    full = Scratch;
  }
  std::string_view shown = CutText(full, kNameCapacity);
  entry.NameLength = static_cast<std::uint8_t>(shown.size());
  std::copy(shown.begin(), shown.end(), entry.NameBytes.begin());
  if (slot == kOverflowSlot) {
    entry.KeptStart = entry.KeptLength = 0;
    return;
  }
  std::string_view kept = CutText(full, kKeptNameCapacity);
  // An offset, not a pointer: appending can move the bytes of Kept.
  entry.KeptStart = static_cast<std::uint32_t>(Kept.size());
  entry.KeptLength = static_cast<std::uint32_t>(kept.size());
  Kept.append(kept);
}

void NameTable::Blank(std::int16_t slot) {
  (*this)[slot] = NameEntry{};
}

std::string_view NameTable::KeptName(std::int16_t slot) const {
  const NameEntry& entry = (*this)[slot];
  if (entry.KeptLength == 0) return {};
  return std::string_view(Kept).substr(entry.KeptStart, entry.KeptLength);
}
