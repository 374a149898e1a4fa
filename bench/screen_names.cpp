/*
 * Reads skimbler's list window off the emulated screen and counts the bytes of what it shows. A
 * caller takes a snapshot of names or rows before a key and another after it; the two New
 * functions then give the least output that could have shown the difference.
 */
#include "bench/screen_names.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr int kFirstListRow = 2;
constexpr int kLastListRow = 22;

// n0001234.dat: twelve bytes, an 'n', seven digits and ".dat".
bool IsBenchName(const std::string& word) {
  // The length is tested first, which keeps the indexing below in range.
  if (word.size() != 12 || word[0] != 'n' || word.compare(8, 4, ".dat") != 0) return false;
  for (int k = 1; k < 8; ++k)
    if (word[static_cast<std::size_t>(k)] < '0' || word[static_cast<std::size_t>(k)] > '9')
      return false;
  return true;
}

std::size_t TotalBytes(const std::set<std::string>& names) {
  std::size_t bytes = 0;
  for (const std::string& name : names) bytes += name.size();
  return bytes;
}

}  // namespace

std::set<std::string> NamesShown(const PtySession& program) {
  std::set<std::string> names;
  for (int row = kFirstListRow; row <= kLastListRow; ++row) {
    // Splitting at blanks parts names from marks and frame, and pieces that do not have the name's
    // form are dropped.
    std::istringstream words(program.Row(row));
    for (std::string word; words >> word;)
      if (IsBenchName(word)) names.insert(word);
  }
  return names;
}

std::size_t NameBytesShown(const PtySession& program) {
  return TotalBytes(NamesShown(program));
}

std::size_t NewNameBytes(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::size_t bytes = 0;
  for (const std::string& name : after)
    if (!before.contains(name)) bytes += name.size();
  return bytes;
}

std::vector<std::string> ListRowsShown(const PtySession& program) {
  std::vector<std::string> rows;
  for (int row = kFirstListRow; row <= kLastListRow; ++row) rows.push_back(program.Row(row));
  return rows;
}

// Rows are compared by text, not by position. When a list scrolls by one, the rows that only moved
// cost nothing and just the new one counts.
std::size_t NewRowBytes(const std::vector<std::string>& before,
                        const std::vector<std::string>& after) {
  std::size_t bytes = 0;
  for (const std::string& row : after)
    if (std::find(before.begin(), before.end(), row) == before.end()) bytes += row.size();
  return bytes;
}
