#include "picker/name_collection.h"

#include <string>

#include "picker/column_layout.h"
#include "picker/list_file_reader.h"
#include "picker/ordering.h"
#include "picker/text_cut.h"
#include "picker/truncation_check.h"
#include "picker/wildcard.h"

namespace {

constexpr std::uint16_t kOrdinaryFiles = attribute::kArchive;

}  // namespace

void ExpandMask(PickerState& state, std::string_view mask, std::int16_t& count) {
  std::string_view directory = DirectoryPart(mask);
  if (state.Grid.ListDirectory.Shown.empty() && !directory.empty()) {
    state.Grid.ListDirectory.Shown = CutText(directory, NameCapacity);
    state.Grid.ListDirectory.Full = directory;
  }
  std::string path(mask);
  if (!mask.empty() && IsDirectoryMark(mask.back())) path += "*.*";

  SearchRecord record;
  std::string bracketed;
  std::string_view prefix = state.Options.SingleMask ? std::string_view{} : directory;
  for (int status = state.Devices.Search->FindFirstEntry(path, kOrdinaryFiles, record);
       status == find_status::kFound; status = state.Devices.Search->FindNextEntry(record)) {
    if (count < OverflowSlot) ++count;
    std::string_view name = record.name();
    if (record.Attribute & attribute::kDirectory) {
      bracketed = '<';
      bracketed += name;
      bracketed += '>';
      name = bracketed;
    }
    state.Grid.Names.Store(count, prefix, name);
  }
  ApplyTruncationCheck(state, count);
}

SystemFailure BuildNameList(PickerState& state) {
  state.Grid.EntryCount = 0;
  if (state.Options.ListInput) {
    if (SystemFailure failure = ReadListFile(state, state.Grid.EntryCount)) return failure;
  } else if (!state.Options.MasksGiven) {
    ExpandMask(state, "*.*", state.Grid.EntryCount);
  } else {
    for (const MaskText& mask : state.Options.MaskList)
      ExpandMask(state, mask.Text, state.Grid.EntryCount);
  }
  std::int16_t longest = NormaliseNames(state);
  SortNames(state.Grid.Names, 1, state.Grid.EntryCount);
  LayOutColumns(state, longest);
  return {};
}
