#include "picker/ordering.h"

#include <algorithm>
#include <array>
#include <cstring>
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

constexpr std::array<std::uint8_t, 256> kKeys = MakeOrderingKeys();

// A name's first eight keys, the first in the top byte, as one number: where two of them
// differ, they order the names as CompareNames does.
std::uint64_t KeyPrefix(std::string_view name) {
  std::uint64_t prefix = 0;
  for (std::size_t p = 0; p < 8; ++p)
    prefix = prefix << 8 | (p < name.size() ? kKeys[static_cast<std::uint8_t>(name[p])] : 0);
  return prefix;
}

struct Keyed {
  std::uint64_t Prefix;
  std::int16_t Slot;
};

constexpr std::size_t kMostKeyed = kTableSlots + 1;

// Moves entry order[k] to place first + k, for every k, through one spare entry per cycle.
void Permute(NameTable& table, std::int16_t first, const std::array<Keyed, kMostKeyed>& order,
             std::size_t count) {
  std::array<bool, kMostKeyed> placed{};
  for (std::size_t start = 0; start < count; ++start) {
    if (placed[start]) continue;
    NameEntry spare = table[static_cast<std::int16_t>(static_cast<std::size_t>(first) + start)];
    std::size_t to = start;
    for (;;) {
      placed[to] = true;
      std::size_t from = static_cast<std::size_t>(order[to].Slot - first);
      if (from == start) break;
      table[static_cast<std::int16_t>(static_cast<std::size_t>(first) + to)] =
          table[order[to].Slot];
      to = from;
    }
    table[static_cast<std::int16_t>(static_cast<std::size_t>(first) + to)] = spare;
  }
}

// Sorts by the key prefixes, the names themselves where those are equal. Where two names are
// equal the partition sort's order of them counts: nothing is moved and the result is false.
bool SortByKeys(NameTable& table, std::int16_t first, std::int16_t last) {
  int span = last - first + 1;
  auto count = static_cast<std::size_t>(span);
  if (count > kMostKeyed) return false;
  std::array<Keyed, kMostKeyed> order;
  for (std::size_t k = 0; k < count; ++k) {
    auto slot = static_cast<std::int16_t>(static_cast<std::size_t>(first) + k);
    order[k] = {KeyPrefix(table[slot].Name()), slot};
  }
  auto less = [&table](const Keyed& a, const Keyed& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    return CompareNames(table[a.Slot].Name(), table[b.Slot].Name()) < 0;
  };
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), less);
  for (std::size_t k = 1; k < count; ++k)
    if (order[k - 1].Prefix == order[k].Prefix && !less(order[k - 1], order[k])) return false;
  Permute(table, first, order, count);
  return true;
}

// A to Z lowered eight bytes at a time, the rest one by one. In each byte below 128, adding
// 128 - 'A' sets the top bit from 'A' on and adding 128 - 'Z' - 1 from past 'Z' on; no sum
// carries into the next byte.
void LowerCaseBytes(char* bytes, std::size_t length) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  std::size_t p = 0;
  for (; p + 8 <= length; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + p, sizeof word);
    std::uint64_t low = word & ~kHighs;
    std::uint64_t from_a = low + (0x80 - 'A') * kOnes;
    std::uint64_t past_z = low + (0x80 - 'Z' - 1) * kOnes;
    std::uint64_t upper = from_a & ~past_z & ~word & kHighs;
    word ^= upper >> 2;
    std::memcpy(bytes + p, &word, sizeof word);
  }
  for (; p < length; ++p)
    bytes[p] = static_cast<char>(LowerCaseChar(static_cast<std::uint8_t>(bytes[p])));
}

// One partition-exchange step around the middle entry, then the two parts.
void SortRange(NameTable& table, std::int16_t first, std::int16_t last) {
  // The smaller part is sorted by recursion and the larger by the loop, so the depth stays
  // below log2 of the count whatever the order; the parts are disjoint, so the result is the
  // one that recursing into both gives.
  while (first < last) {
    std::int16_t i = first;
    std::int16_t j = last;
    // A copy, because the swaps below may move the middle entry.
    const NameEntry pivot = table[static_cast<std::int16_t>((first + last) / 2)];
    do {
      while (CompareNames(table[i].Name(), pivot.Name()) < 0) ++i;
      while (CompareNames(pivot.Name(), table[j].Name()) < 0) --j;
      // Entries equal to the pivot are swapped too, so that both indexes move on and the loop
      // ends.
      if (i <= j) {
        std::swap(table[i], table[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // If 1 to 10 splits at j = 3 and i = 4, then 2 < 6: entries 1 to 3 are sorted by recursion and
    // 4 to 10 by the loop.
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
  for (std::int16_t k = 1; k <= grid.SlotCount; ++k) {
    NameEntry& entry = grid.Names[k];
    longest = std::max<std::int16_t>(longest, entry.NameLength);
    LowerCaseBytes(entry.NameBytes.data(), entry.NameLength);
  }
  return longest;
}

int CompareNames(std::string_view a, std::string_view b) {
  std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t p = 0; p < common; ++p) {
    int ka = kKeys[static_cast<std::uint8_t>(a[p])];
    int kb = kKeys[static_cast<std::uint8_t>(b[p])];
    if (ka != kb) return ka - kb;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void SortNames(NameTable& table, std::int16_t first, std::int16_t last) {
  if (first < last && !SortByKeys(table, first, last)) SortRange(table, first, last);
}
