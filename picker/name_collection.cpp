#include "picker/name_collection.h"

#include <algorithm>
#include <string>
#include <utility>

#include "picker/column_layout.h"
#include "picker/input_stream.h"
#include "picker/list_file_reader.h"
#include "picker/ordering.h"
#include "picker/text_cut.h"
#include "picker/wildcard.h"

namespace {

// With a single mask the directory part goes before every written name and into the title:
// each '\' in it as '/', as the search reads it; here a '\' would name another file or none.
FileName ListDirectoryOf(std::string_view directory, bool single_mask) {
  std::string full(directory);
  if (single_mask) std::replace(full.begin(), full.end(), '\\', '/');
  std::string shown(CutText(full, kNameCapacity));
  return {std::move(full), std::move(shown)};
}

}  // namespace

void ExpandMask(DirectorySearch& search, bool single_mask, NameGrid& grid, std::string_view mask,
                std::int16_t& count) {
  std::string_view directory = DirectoryPart(mask);
  if (grid.ListDirectory.Shown.empty() && !directory.empty())
    grid.ListDirectory = ListDirectoryOf(directory, single_mask);
  std::string path(mask);
  if (!mask.empty() && IsDirectoryMark(mask.back())) path += "*.*";

  SearchRecord record;
  std::string_view prefix = single_mask ? std::string_view{} : directory;
  // A search that fails, or ends, simply yields no more names.
  for (int error = search.FindFirstEntry(path, record); error == 0;
       error = search.FindNextEntry(record)) {
    // Past the overflow slot's one name nothing is stored: the rest is only read through.
    if (count == kOverflowSlot) continue;
    ++count;
    grid.Names.Store(count, prefix, record.Name());
  }
}

SystemFailure CollectNames(DirectorySearch& search, const PickerOptions& options,
                           InputStream& list_input, NameGrid& grid, int& truncated, ListForm form) {
  std::int16_t& count = grid.SlotCount;
  count = 0;
  truncated = 0;
  if (options.ListInput) {
    if (SystemFailure failure = ReadListFile(list_input, grid.Names, count, form)) return failure;
    truncated += CutToTable(count);
  } else if (!options.MasksGiven) {
    ExpandMask(search, options.SingleMask, grid, "*.*", count);
    truncated += CutToTable(count);
  } else {
    // Each mask is a source of its own: one that runs past the table is cut back, so the
    // next can run past it again.
    for (const MaskText& mask : options.MaskList) {
      ExpandMask(search, options.SingleMask, grid, mask.Text, count);
      truncated += CutToTable(count);
    }
  }
  return {};
}

void OrderNames(NameGrid& grid, bool select_mode) {
  std::int16_t longest = NormaliseNames(grid);
  SortNames(grid.Names, 1, grid.SlotCount);
  LayOutColumns(grid, select_mode, longest);
}
