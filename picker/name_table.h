#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picker/file_name.h"
#include "picker/fresh_pages.h"

// Counts and indexes are 16-bit signed and count from 1, as the screen, the navigator's
// arithmetic and the table limits all assume; slot 0 of every 1-based array is unused.

constexpr std::int16_t kMaxEntries = 1200;
constexpr std::int16_t kOverflowSlot = kMaxEntries + 1;
// A grid of up to 38 columns can ask for more cells than the table has names: the blank
// cells need slots past the overflow slot.
constexpr std::int16_t kMaxColumns = 38;
constexpr std::int16_t kTableSlots = kOverflowSlot + kMaxColumns;

constexpr std::size_t kKeptNameCapacity = 4096;

// One name of the table. Name is what is shown, ordered and searched (lower-cased once
// collected); the kept name is the name exactly as collected, which is what a list file gets.
struct NameEntry {
  std::uint8_t Selected = 0;
  std::uint8_t NameLength = 0;
  std::array<char, kNameCapacity> NameBytes{};
  std::uint32_t KeptStart = 0;
  std::uint32_t KeptLength = 0;

  std::string_view Name() const { return {NameBytes.data(), NameLength}; }
};

// The name slots 1 to kTableSlots, allocated once, and the bytes of the kept names.
struct NameTable {
  NameTable();

  NameEntry& operator[](std::int16_t slot) { return Slots[static_cast<std::size_t>(slot)]; }
  const NameEntry& operator[](std::int16_t slot) const {
    return Slots[static_cast<std::size_t>(slot)];
  }
  // Stores prefix + name: the shown form cut to 48 bytes, the kept form to its own capacity.
  // The overflow slot is written over and over and never shown, so it keeps no kept bytes.
  void Store(std::int16_t slot, std::string_view prefix, std::string_view name);
  void Blank(std::int16_t slot);
  std::string_view KeptName(std::int16_t slot) const;

  std::vector<NameEntry, FreshPages<NameEntry>> Slots;  // not cleared: fresh pages read as zeros
  std::string Kept;
  std::string Scratch;  // reused for prefix + name, so storing allocates nothing per name
};

// A source that gave more names than the table holds ends with count on the overflow slot:
// back to kMaxEntries. True if it did.
inline bool CutToTable(std::int16_t& count) {
  if (count != kOverflowSlot) return false;
  count = kMaxEntries;
  return true;
}

// The collected names and their layout on the screen. A run starts with the values given
// here: no names, no rows, no directory; the collection and the layout set the rest.
struct NameGrid {
  NameTable Names;
  // Slots 1 to SlotCount are in use: the names as collected, and after the layout also the
  // blank cells that fill its last column.
  std::int16_t SlotCount = 0;
  std::array<std::int16_t, kMaxColumns + 2> ColumnX{};  // 1..ColumnCount, then a 0
  std::int16_t ColumnCount = 0;
  std::int16_t RowCount = 0;
  // Shown: at most 48 bytes; in full: what the list file writer puts before names.
  FileName ListDirectory;
};
