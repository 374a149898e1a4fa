#include "picker/name_collection.h"

#include <algorithm>
#include <string>
#include <utility>

#include "picker/column_layout.h"
#include "picker/list_file_reader.h"
#include "picker/ordering.h"
#include "picker/text_cut.h"
#include "picker/truncation_check.h"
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

void ExpandMask(const PickerDevices& devices, bool single_mask, NameGrid& grid,
                std::string_view mask, std::int16_t& count) {
  std::string_view directory = DirectoryPart(mask);
  if (grid.ListDirectory.Shown.empty() && !directory.empty())
    grid.ListDirectory = ListDirectoryOf(directory, single_mask);
  std::string path(mask);
  if (!mask.empty() && IsDirectoryMark(mask.back())) path += "*.*";

  SearchRecord record;
  std::string_view prefix = single_mask ? std::string_view{} : directory;
  // A search that fails, or ends, simply yields no more names.
  for (int error = devices.Search->FindFirstEntry(path, record); error == 0;
       error = devices.Search->FindNextEntry(record)) {
    // Past the overflow slot's one name nothing is stored: the rest is only read through.
    if (count == kOverflowSlot) continue;
    ++count;
    grid.Names.Store(count, prefix, record.Name());
  }
  ApplyTruncationCheck(*devices.ConsoleText, count);
}

SystemFailure BuildNameList(const PickerDevices& devices, const PickerOptions& options,
                            InputStream& list_input, NameGrid& grid) {
  grid.EntryCount = 0;
  if (options.ListInput) {
    if (SystemFailure failure = ReadListFile(list_input, grid.Names, *devices.ConsoleText,
                                             grid.EntryCount, devices.NameEnds))
      return failure;
  } else if (!options.MasksGiven) {
    ExpandMask(devices, options.SingleMask, grid, "*.*", grid.EntryCount);
  } else {
    for (const MaskText& mask : options.MaskList)
      ExpandMask(devices, options.SingleMask, grid, mask.Text, grid.EntryCount);
  }
  std::int16_t longest = NormaliseNames(grid);
  SortNames(grid.Names, 1, grid.EntryCount);
  LayOutColumns(grid, options.SelectMode, longest);
  return {};
}
