// Any bytes as a list file: collection, ordering and layout keep the table within its limits.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "console/memory_console.h"
#include "fuzz_support.h"
#include "picker/column_layout.h"
#include "picker/list_file_reader.h"
#include "picker/ordering.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("list", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  MemoryConsole console;
  PickerState state;
  state.ConsoleText = &console;
  state.SelectMode = size % 2 == 0;
  FUZZ_CHECK(state.ListInputText.Open("/proc/self/fd/" + std::to_string(fd)) == 0);
  close(fd);
  state.EntryCount = 0;
  ReadListFile(state, state.EntryCount);
  FUZZ_CHECK(state.EntryCount >= 0 && state.EntryCount <= MaxEntries);
  for (std::int16_t k = 1; k <= state.EntryCount; ++k) {
    std::string_view name = state.Names[k].Name();
    FUZZ_CHECK(name.size() <= NameCapacity);
    FUZZ_CHECK(name.find('\r') == std::string_view::npos);
    FUZZ_CHECK(name.find('\x1a') == std::string_view::npos);
    FUZZ_CHECK(state.Names.KeptName(k).substr(0, name.size()) == name);
  }
  std::int16_t longest = NormaliseNames(state);
  SortNames(state.Names, 1, state.EntryCount);
  for (std::int16_t k = 1; k < state.EntryCount; ++k)
    FUZZ_CHECK(CompareNames(state.Names[k].Name(), state.Names[k + 1].Name()) <= 0);
  std::int16_t names = state.EntryCount;
  LayOutColumns(state, longest);
  FUZZ_CHECK(state.ColumnCount >= 1 && state.ColumnCount <= MaxColumns);
  FUZZ_CHECK(state.EntryCount == state.RowCount * state.ColumnCount);
  FUZZ_CHECK(state.EntryCount >= names && state.EntryCount <= TableSlots);
  std::int16_t cell = static_cast<std::int16_t>(longest + (state.SelectMode ? 2 : 1));
  FUZZ_CHECK(state.ColumnX[static_cast<std::size_t>(state.ColumnCount)] + cell - 1 <= ListWidth ||
             state.ColumnCount == 1);
  return 0;
}
