// The navigator's costs that grow with the name count: the type-ahead scan over 1,200
// names and the longest single-key walk, both on the in-memory console.

#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "console/memory_console.h"
#include "picker/column_layout.h"
#include "picker/navigator.h"
#include "picker/ordering.h"
#include "picker/painting.h"
#include "picker/picker_state.h"

namespace {

// 1,200 ordered names of up to 12 bytes in select mode: 4 columns of 300 rows, as the
// picker lays them out, with the first rows painted by nobody (the console starts blank).
struct NavigatorBench {
  NavigatorBench() {
    state.Devices.ConsoleText = &console;
    state.Devices.TimeOfDay = &console.TimeOfDay();
    state.Options.SelectMode = true;
    std::mt19937 random(21);
    for (std::int16_t k = 1; k <= kMaxEntries; ++k) {
      std::string name;
      for (int n = 0; n < 8; ++n) name += static_cast<char>('a' + random() % 26);
      state.Grid.Names.Store(k, {}, name + ".txt");
    }
    state.Grid.SlotCount = kMaxEntries;
    SortNames(state.Grid.Names, 1, state.Grid.SlotCount);
    LayOutColumns(state.Grid, state.Options.SelectMode, 12);
    console.SetTextWindow(2, 3, 78, 23);
  }

  MemoryConsole console;
  PickerState state;
};

// One fresh type-ahead run per iteration (the clock moves a second on), so the prefix is
// the one character: '~' starts no name and scans every entry; the other finds a name
// range(0) entries down the table.
void BM_TypeAheadFind(benchmark::State& bench) {
  NavigatorBench fixture;
  Navigation nav = StartNavigation(fixture.console.TimeOfDay(), fixture.state.Grid,
                                   fixture.state.Options.SelectMode, [](ScreenMoves&) {});
  auto target = static_cast<std::int16_t>(bench.range(0));
  std::uint8_t ch =
      target == 0 ? '~' : static_cast<std::uint8_t>(fixture.state.Grid.Names[target].Name()[0]);
  std::int16_t found = 0;
  for (auto _ : bench) {
    fixture.console.TimeOfDay().Advance(100);
    found = TypeAheadFind(nav, ch);
    benchmark::DoNotOptimize(found);
  }
  bench.SetLabel("found entry " + std::to_string(found));
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_TypeAheadFind)->ArgName("target")->Arg(1)->Arg(600)->Arg(0);

// End then Home: 299 single steps down, 279 of them scrolling with a row painted, three steps
// right, then the way back; the navigator's work per key before any terminal output.
void BM_EndThenHome(benchmark::State& bench) {
  NavigatorBench fixture;
  Navigation nav = StartNavigation(fixture.console.TimeOfDay(), fixture.state.Grid,
                                   fixture.state.Options.SelectMode, [](ScreenMoves&) {});
  for (auto _ : bench) {
    HandleKey(nav, 79);
    DrawMoves(fixture.console, fixture.state.Grid, nav.SelectMode, nav.Moves);
    HandleKey(nav, 71);
    DrawMoves(fixture.console, fixture.state.Grid, nav.SelectMode, nav.Moves);
  }
  bench.SetItemsProcessed(bench.iterations() * 2);
}
BENCHMARK(BM_EndThenHome)->Unit(benchmark::kMicrosecond);

}  // namespace
