// Any bytes as a list file, read as lines and as a NUL list: the names read are those of a
// reference split of the input, and collection, ordering and layout keep the table within its
// limits.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/memory_console.h"
#include "fuzz_support.h"
#include "picker/column_layout.h"
#include "picker/list_file_reader.h"
#include "picker/ordering.h"
#include "picker/picker_state.h"
#include "picker/text_cut.h"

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

// The list format's lines, byte by byte: a line ends at CR LF, a lone CR or a lone LF, and a
// Ctrl-Z ends the list wherever it stands.
std::vector<std::string_view> ReferenceLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size() && text[at] != '\x1a') {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n' && text[end] != '\x1a')
      ++end;
    lines.push_back(text.substr(at, end - at));
    at = end;
    if (at < text.size() && text[at] == '\r') {
      ++at;
      if (at < text.size() && text[at] == '\n') ++at;
    } else if (at < text.size() && text[at] == '\n') {
      ++at;
    }
  }
  return lines;
}

// A NUL list: every NUL ends a name, and what follows the last one is a name if it is there.
std::vector<std::string_view> ReferenceNuls(std::string_view text) {
  std::vector<std::string_view> names;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.find('\0', at), text.size());
    names.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// Reads the file in form: the first 1,200 names of the reference, each cut to the table's
// capacities, and no other; then orders and lays them out within the table's limits.
void CheckForm(std::string_view text, ListForm form, bool select_mode) {
  MemoryConsole console;
  PickerState state;
  state.Devices.ConsoleText = &console;
  state.Options.SelectMode = select_mode;
  FUZZ_CHECK(state.ListInputText.Open(list_path) == 0);
  state.Grid.SlotCount = 0;
  ReadListFile(state.ListInputText, state.Grid.Names, state.Grid.SlotCount, form);
  FUZZ_CHECK(state.Grid.SlotCount >= 0 && state.Grid.SlotCount <= kOverflowSlot);
  bool cut = CutToTable(state.Grid.SlotCount);
  std::vector<std::string_view> reference =
      form == ListForm::Nul ? ReferenceNuls(text) : ReferenceLines(text);
  std::size_t kept = std::min<std::size_t>(reference.size(), kMaxEntries);
  FUZZ_CHECK(static_cast<std::size_t>(state.Grid.SlotCount) == kept);
  FUZZ_CHECK(cut == (reference.size() > kMaxEntries));
  for (std::int16_t k = 1; k <= state.Grid.SlotCount; ++k) {
    std::string_view name = reference[static_cast<std::size_t>(k - 1)];
    FUZZ_CHECK(state.Grid.Names[k].Name() == CutText(name, kNameCapacity));
    FUZZ_CHECK(state.Grid.Names.KeptName(k) == CutText(name, kKeptNameCapacity));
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!WriteListFile(data, size)) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (ListForm form : {ListForm::ByPlace, ListForm::Nul}) CheckForm(text, form, size % 2 == 0);
  return 0;
}
