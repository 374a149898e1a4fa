#pragma once

#include <numeric>
#include <utility>
#include <vector>

// Positions 1..n of an input, as ranks 0..n-1 of the sorted names.
using Ranks = std::vector<int>;

// The input on which every partition of [1, last] finds the range's largest name in the
// middle: the scan from the left stops there, the one from the right at `last`, one exchange
// puts the largest last, and the next partition gets [1, last - 1]. Built by running that
// partition backwards over labels.
inline Ranks MiddlePivotWorst(int n) {
  std::vector<int> label(static_cast<std::size_t>(n) + 1);
  std::iota(label.begin(), label.end(), 0);
  Ranks ranks(static_cast<std::size_t>(n));
  int next = n - 1;
  for (int last = n; last >= 1; --last) {
    int middle = (1 + last) / 2;
    ranks[static_cast<std::size_t>(label[static_cast<std::size_t>(middle)] - 1)] = next--;
    std::swap(label[static_cast<std::size_t>(middle)], label[static_cast<std::size_t>(last)]);
  }
  return ranks;
}
