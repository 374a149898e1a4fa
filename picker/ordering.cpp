#include "picker/ordering.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The key of the digit 0: the digits 0 to 9 are keyed 176 to 185, after every letter and
// every other byte below 186, so that names beginning with letters come first.
constexpr int kFirstDigitKey = 176;

constexpr std::array<std::uint8_t, 256> MakeOrderingKeys() {
  std::array<std::uint8_t, 256> keys{};
  for (int byte = 0; byte < 256; ++byte) {
    int key = byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
    if (byte >= '0' && byte <= '9') key = byte - '0' + kFirstDigitKey;
    keys[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(key);
  }
  return keys;
}

// One partition-exchange step around the middle entry, then the two parts.
void SortRange(NameTable& table, std::int16_t first, std::int16_t last) {
  // The smaller part is sorted by recursion and the larger by the loop, so the depth stays
  // below log2 of the count whatever the order; the parts are disjoint, so the result is the
  // one that recursing into both gives.
  while (first < last) {
    std::int16_t i = first;
    std::int16_t j = last;
    const NameEntry pivot = table[static_cast<std::int16_t>((first + last) / 2)];
    do {
      while (CompareNames(table[i].Name(), pivot.Name()) < 0) ++i;
      while (CompareNames(pivot.Name(), table[j].Name()) < 0) --j;
      if (i <= j) {
        std::swap(table[i], table[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - first < last - i) {
      if (first < j) SortRange(table, first, j);
      first = i;
    } else {
      if (i < last) SortRange(table, i, last);
      last = j;
    }
  }
}

}  // namespace

std::int16_t NormaliseNames(NameGrid& grid) {
  std::int16_t longest = 0;
  for (std::int16_t k = 1; k <= grid.EntryCount; ++k) {
    NameEntry& entry = grid.Names[k];
    longest = std::max<std::int16_t>(longest, entry.NameLength);
    for (std::uint8_t p = 0; p < entry.NameLength; ++p) {
      char& byte = entry.NameBytes[p];
      byte = static_cast<char>(LowerCaseChar(static_cast<std::uint8_t>(byte)));
    }
  }
  return longest;
}

int CompareNames(std::string_view a, std::string_view b) {
  static constexpr std::array<std::uint8_t, 256> kKeys = MakeOrderingKeys();
  std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t p = 0; p < common; ++p) {
    int ka = kKeys[static_cast<std::uint8_t>(a[p])];
    int kb = kKeys[static_cast<std::uint8_t>(b[p])];
    if (ka != kb) return ka - kb;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void SortNames(NameTable& table, std::int16_t first, std::int16_t last) {
  if (first < last) SortRange(table, first, last);
}
