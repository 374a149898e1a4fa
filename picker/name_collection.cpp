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

constexpr std::uint16_t kOrdinaryFiles = attribute::kArchive;

// With a single mask the directory part goes before every written name and into the title:
// each '\' in it as '/', as the search reads it; here a '\' would name another file or none.
FileName ListDirectoryOf(std::string_view directory, bool single_mask) {
  std::string full(directory);
  if (single_mask) std::replace(full.begin(), full.end(), '\\', '/');
  std::string shown(CutText(full, NameCapacity));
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
  std::string bracketed;
  std::string_view prefix = single_mask ? std::string_view{} : directory;
  for (int status = devices.Search->FindFirstEntry(path, kOrdinaryFiles, record);
       status == find_status::kFound; status = devices.Search->FindNextEntry(record)) {
    // Past the overflow slot's one name nothing is stored: the rest is only read through.
    if (count == OverflowSlot) continue;
    ++count;
    std::string_view name = record.name();
    if (record.Attribute & attribute::kDirectory) {
      bracketed = '<';
      bracketed += name;
      bracketed += '>';
      name = bracketed;
    }
    grid.Names.Store(count, prefix, name);
  }
  ApplyTruncationCheck(*devices.ConsoleText, count);
}

SystemFailure BuildNameList(PickerState& state) {
  const PickerOptions& options = state.Options;
  NameGrid& grid = state.Grid;
  grid.EntryCount = 0;
  if (options.ListInput) {
    if (SystemFailure failure = ReadListFile(state.ListInputText, grid.Names,
                                             *state.Devices.ConsoleText, grid.EntryCount))
      return failure;
  } else if (!options.MasksGiven) {
    ExpandMask(state.Devices, options.SingleMask, grid, "*.*", grid.EntryCount);
  } else {
    for (const MaskText& mask : options.MaskList)
      ExpandMask(state.Devices, options.SingleMask, grid, mask.Text, grid.EntryCount);
  }
  std::int16_t longest = NormaliseNames(grid);
  SortNames(grid.Names, 1, grid.EntryCount);
  LayOutColumns(grid, options.SelectMode, longest);
  return {};
}
