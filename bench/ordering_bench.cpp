// SortNames over the table's 1,200 names in the orders that matter to a middle-pivot
// partition sort, and the column layout that follows it.

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_directories.h"
#include "picker/column_layout.h"
#include "picker/ordering.h"
#include "picker/picker_state.h"
#include "tests/support/sort_orders.h"

namespace {

// Distinct 8.3 names of letters and digits, in the picker's order.
std::vector<std::string> SortedNames() {
  // The fixed seed makes a build draw the same names on each run, so its timings can be compared.
  std::mt19937 random(1200);
  const std::string chars = "abcdefghijklmnopqrstuvwxyz0123456789_-";
  auto pick = [&](int length) {
    std::string text;
    for (int n = 0; n < length; ++n) text += chars[random() % chars.size()];
    return text;
  };
  // The set drops repeats, so the loop goes on until enough different names are there instead of
  // making a fixed number of draws.
  std::set<std::string> unique;
  while (unique.size() < static_cast<std::size_t>(kMaxEntries))
    unique.insert(pick(1 + static_cast<int>(random() % 8)) + "." + pick(3));
  std::vector<std::string> names(unique.begin(), unique.end());
  // The set holds byte order, but a rank must mean a place in CompareNames order, the order the
  // sorted table is checked against.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
  return names;
}

// Ascending over every other rank, then descending over the rest.
Ranks OrganPipe(int n) {
  Ranks ranks;
  for (int r = 0; r < n; r += 2) ranks.push_back(r);
  // The way down starts at the largest odd rank: n - 1 for an even n, n - 2 for an odd one. So 6
  // gives 0 2 4 5 3 1, and 5 gives 0 2 4 3 1, with no rank left out or doubled.
  for (int r = n - 1 - (n % 2 == 0 ? 0 : 1); r > 0; r -= 2) ranks.push_back(r);
  return ranks;
}

enum class Order { Random, Ordered, Reversed, OrganPipe, MiddlePivotWorst };

// A rank is an index into the sorted names, counted from 0, and the result lists the rank for each
// slot in turn. Ordered returns the initial 0 to n - 1 as it is, Random and Reversed rearrange it,
// and the other two replace it.
Ranks RanksOf(Order order, int n) {
  Ranks ranks(static_cast<std::size_t>(n));
  std::iota(ranks.begin(), ranks.end(), 0);
  switch (order) {
    case Order::Random:
      std::shuffle(ranks.begin(), ranks.end(), std::mt19937(7));
      break;
    case Order::Ordered:
      break;
    case Order::Reversed:
      std::reverse(ranks.begin(), ranks.end());
      break;
    case Order::OrganPipe:
      ranks = OrganPipe(n);
      break;
    case Order::MiddlePivotWorst:
      ranks = MiddlePivotWorst(n);
      break;
  }
  return ranks;
}

// Slots count from 1 and ranks from 0, hence the increment before the store: ranks 2 0 1 put
// sorted[2] in slot 1, sorted[0] in slot 2 and sorted[1] in slot 3. The index isn't checked, so
// each rank must be below sorted.size().
void FillTable(NameTable& table, const std::vector<std::string>& sorted, const Ranks& ranks) {
  std::int16_t slot = 0;
  for (int rank : ranks) table.Store(++slot, {}, sorted[static_cast<std::size_t>(rank)]);
}

// The benchmark directories' names, n0000000.dat onwards: a long prefix in common, as in a
// camera's or a log rotator's directory.
std::vector<std::string> SortedPrefixNames() {
  std::vector<std::string> names;
  for (int k = 0; k < kMaxEntries; ++k) names.push_back(BenchFileName(k));
  return names;
}

enum class Names { Distinct, SharedPrefix };

void BM_SortNames(benchmark::State& bench, Order order, Names kind) {
  // Static, because the library may call this function several times while it settles on an
  // iteration count, and the lists needn't be built again.
  static const std::vector<std::string> distinct = SortedNames();
  static const std::vector<std::string> prefixed = SortedPrefixNames();
  const std::vector<std::string>& sorted = kind == Names::Distinct ? distinct : prefixed;
  NameTable input;
  FillTable(input, sorted, RanksOf(order, kMaxEntries));
  NameTable table;
  for (auto _ : bench) {
    bench.PauseTiming();
    // SortNames works in place, so without a fresh copy each pass after the first would time a
    // sort of sorted input. The copy is made with the clock stopped.
    table.Slots = input.Slots;
    bench.ResumeTiming();
    SortNames(table, 1, kMaxEntries);
    benchmark::DoNotOptimize(table.Slots.data());
  }
  // Checks what the last pass left, outside the timed loop; equal neighbours are accepted.
  for (std::int16_t k = 1; k < kMaxEntries; ++k) {
    if (CompareNames(table[k].Name(), table[static_cast<std::int16_t>(k + 1)].Name()) > 0) {
      bench.SkipWithError("the table came out unsorted");
      break;
    }
  }
  bench.SetItemsProcessed(bench.iterations() * kMaxEntries);
}
BENCHMARK_CAPTURE(BM_SortNames, random, Order::Random, Names::Distinct);
BENCHMARK_CAPTURE(BM_SortNames, ordered, Order::Ordered, Names::Distinct);
BENCHMARK_CAPTURE(BM_SortNames, reversed, Order::Reversed, Names::Distinct);
BENCHMARK_CAPTURE(BM_SortNames, organ_pipe, Order::OrganPipe, Names::Distinct);
BENCHMARK_CAPTURE(BM_SortNames, middle_pivot_worst, Order::MiddlePivotWorst, Names::Distinct);
BENCHMARK_CAPTURE(BM_SortNames, random_shared_prefix, Order::Random, Names::SharedPrefix);
BENCHMARK_CAPTURE(BM_SortNames, worst_shared_prefix, Order::MiddlePivotWorst, Names::SharedPrefix);

// names collected, longest name, select mode: 4 columns of 300 rows; 19 columns with
// blank cells behind the last name; 38 list-mode columns, the widest grid.
void BM_LayOutColumns(benchmark::State& bench) {
  auto names = static_cast<std::int16_t>(bench.range(0));
  auto longest = static_cast<std::int16_t>(bench.range(1));
  NameGrid grid;
  bool select_mode = bench.range(2) != 0;
  for (std::int16_t k = 1; k <= names; ++k)
    grid.Names.Store(k, {}, std::string(static_cast<std::size_t>(longest), 'n'));
  for (auto _ : bench) {
    // Set again on each pass, so that every call starts from the same count whatever the one
    // before left there.
    grid.SlotCount = names;
    LayOutColumns(grid, select_mode, longest);
    benchmark::DoNotOptimize(grid.ColumnX.data());
  }
  bench.SetLabel(std::to_string(grid.ColumnCount) + " columns of " + std::to_string(grid.RowCount) +
                 " rows");
}
BENCHMARK(BM_LayOutColumns)
    ->ArgNames({"names", "longest", "select"})
    ->Args({1200, 12, 1})
    ->Args({1190, 0, 1})
    ->Args({1181, 0, 0});

}  // namespace
