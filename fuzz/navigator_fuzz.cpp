// A fuzzed name table under a fuzzed key stream: after every key the cursor, the window and
// the grid agree.
#include <algorithm>
#include <string>

#include "console/memory_console.h"
#include "fuzz_support.h"
#include "picker/column_layout.h"
#include "picker/navigator.h"
#include "picker/ordering.h"
#include "picker/painting.h"
#include "picker/picker_state.h"
#include "tests/support/grid_rows.h"

namespace {

void CheckInvariants(const Navigation& nav, const MemoryConsole& console) {
  std::string broken = BrokenNavigatorInvariant(nav, console);
  if (!broken.empty()) std::fprintf(stderr, "%s\n", broken.c_str());
  FUZZ_CHECK(broken.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  MemoryConsole console;
  PickerState state;
  state.Devices.ConsoleText = &console;
  state.Devices.TimeOfDay = &console.TimeOfDay();
  unsigned flags = in.Byte();
  state.Options.SelectMode = (flags & 1) != 0;
  // Names: a count up to the full table, each a short fuzzed text or a generated one.
  int count = static_cast<int>((in.Byte() << 8 | in.Byte()) % (kMaxEntries + 1));
  std::string seed(in.Field());
  state.Grid.SlotCount = 0;
  for (int i = 0; i < count; ++i) {
    std::string name = seed.substr(0, static_cast<std::size_t>(i) % (seed.size() + 1));
    name += std::to_string(i * 7919 % 1000);
    if (flags & 2) name.resize(std::min<std::size_t>(name.size(), flags >> 4));
    state.Grid.Names.Store(++state.Grid.SlotCount, {}, name);
  }
  LayOutAndPaintFirstRows(state.Grid, state.Options.SelectMode, console);
  console.TimeOfDay().Set(static_cast<int>(in.Byte() % 24), 59, 59, 0);
  bool select_mode = state.Options.SelectMode;
  Navigation nav = StartNavigation(
      console.TimeOfDay(), state.Grid, select_mode,
      [&](ScreenMoves& moves) { DrawMoves(console, state.Grid, select_mode, moves); });
  CheckInvariants(nav, console);
  // Keys in pairs: the byte, then how long after the one before it comes.
  while (in.rest.size() >= 2 && !nav.State.Done) {
    std::uint8_t key = static_cast<std::uint8_t>(in.Byte());
    console.TimeOfDay().Advance(static_cast<int>(in.Byte()) * 3);
    HandleKey(nav, key);
    DrawMoves(console, state.Grid, nav.SelectMode, nav.Moves);
    CheckInvariants(nav, console);
  }
  return 0;
}
