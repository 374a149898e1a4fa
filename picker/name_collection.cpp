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
  if (state.ListDirectory.empty() && !directory.empty()) {
    state.ListDirectory = CutText(directory, NameCapacity);
    state.ListDirectoryPath = directory;
  }
  std::string path(mask);
  if (!mask.empty() && IsDirectoryMark(mask.back())) path += "*.*";

  SearchRecord record;
  std::string bracketed;
  std::string_view prefix = state.SingleMask ? std::string_view{} : directory;
  for (int status = state.Search->FindFirstEntry(path, kOrdinaryFiles, record);
       status == find_status::kFound; status = state.Search->FindNextEntry(record)) {
    if (count < OverflowSlot) ++count;
    std::string_view name = record.name();
    if (record.Attribute & attribute::kDirectory) {
      bracketed = '<';
      bracketed += name;
      bracketed += '>';
      name = bracketed;
    }
    state.Names.Store(count, prefix, name);
  }
  ApplyTruncationCheck(state, count);
}

SystemFailure BuildNameList(PickerState& state) {
  state.EntryCount = 0;
  if (state.ListInput) {
    if (SystemFailure failure = ReadListFile(state, state.EntryCount)) return failure;
  } else if (!state.MasksGiven) {
    ExpandMask(state, "*.*", state.EntryCount);
  } else {
    for (const MaskText& mask : state.MaskList) ExpandMask(state, mask.Text, state.EntryCount);
  }
  std::int16_t longest = NormaliseNames(state);
  SortNames(state.Names, 1, state.EntryCount);
  LayOutColumns(state, longest);
  return {};
}
