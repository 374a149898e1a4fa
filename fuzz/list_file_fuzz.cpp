// Any bytes as a list file: collection, ordering and layout keep the table within its limits.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/memory_console.h"
#include "fuzz_support.h"
#include "picker/column_layout.h"
#include "picker/list_file_reader.h"
#include "picker/ordering.h"
#include "picker/picker_state.h"

namespace {

// The file each input is written to and the list read from by its name; gone at the exit.
char list_path[] = "/tmp/list_file_fuzz-XXXXXX";

bool MakeListFile() {
  int fd = mkstemp(list_path);
  if (fd < 0) return false;
  close(fd);
  std::atexit([] { unlink(list_path); });
  return true;
}

bool WriteListFile(const std::uint8_t* data, std::size_t size) {
  static const bool made = MakeListFile();
  if (!made) return false;
  int fd = open(list_path, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!WriteListFile(data, size)) return 0;
  MemoryConsole console;
  PickerState state;
  state.Devices.ConsoleText = &console;
  state.Options.SelectMode = size % 2 == 0;
  FUZZ_CHECK(state.ListInputText.Open(list_path) == 0);
  state.Grid.SlotCount = 0;
  ReadListFile(state.ListInputText, state.Grid.Names, state.Grid.SlotCount);
  FUZZ_CHECK(state.Grid.SlotCount >= 0 && state.Grid.SlotCount <= kOverflowSlot);
  CutToTable(state.Grid.SlotCount);
  for (std::int16_t k = 1; k <= state.Grid.SlotCount; ++k) {
    std::string_view name = state.Grid.Names[k].Name();
    FUZZ_CHECK(name.size() <= kNameCapacity);
    FUZZ_CHECK(name.find('\r') == std::string_view::npos);
    FUZZ_CHECK(name.find('\x1a') == std::string_view::npos);
    FUZZ_CHECK(state.Grid.Names.KeptName(k).substr(0, name.size()) == name);
  }
  std::int16_t longest = NormaliseNames(state.Grid);
  SortNames(state.Grid.Names, 1, state.Grid.SlotCount);
  for (std::int16_t k = 1; k < state.Grid.SlotCount; ++k)
    FUZZ_CHECK(CompareNames(state.Grid.Names[k].Name(), state.Grid.Names[k + 1].Name()) <= 0);
  std::int16_t names = state.Grid.SlotCount;
  LayOutColumns(state.Grid, state.Options.SelectMode, longest);
  FUZZ_CHECK(state.Grid.ColumnCount >= 1 && state.Grid.ColumnCount <= kMaxColumns);
  FUZZ_CHECK(state.Grid.SlotCount == state.Grid.RowCount * state.Grid.ColumnCount);
  FUZZ_CHECK(state.Grid.SlotCount >= names && state.Grid.SlotCount <= kTableSlots);
  std::int16_t cell = static_cast<std::int16_t>(longest + (state.Options.SelectMode ? 2 : 1));
  FUZZ_CHECK(state.Grid.ColumnX[static_cast<std::size_t>(state.Grid.ColumnCount)] + cell - 1 <=
                 kListWidth ||
             state.Grid.ColumnCount == 1);
  return 0;
}
