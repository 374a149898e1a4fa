#include "picker/list_file_reader.h"

#include "picker/name_collection.h"

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFile = 26;

bool AtEnd(InputStream& in) {
  std::string_view rest = in.Available();
  return rest.empty() || rest.front() == kEndOfFile;
}

// The line up to, not including, the next CR or Ctrl-Z. Only so much of it is kept as the
// kept name can hold (and a few bytes more, to tell whether a character at the cut is whole);
// the rest is read and dropped.
void ReadLine(InputStream& in, std::string& line) {
  line.clear();
  constexpr std::size_t kKeep = KeptNameCapacity + 4;
  for (std::string_view rest = in.Available(); !rest.empty(); rest = in.Available()) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != kCarriageReturn && rest[end] != kEndOfFile) ++end;
    if (line.size() < kKeep) line.append(rest.substr(0, std::min(end, kKeep - line.size())));
    in.Consume(end);
    if (end < rest.size()) return;
  }
}

void SkipLineEnd(InputStream& in) {
  std::string_view rest = in.Available();
  if (rest.empty() || rest.front() != kCarriageReturn) return;
  in.Consume(1);
  rest = in.Available();
  if (!rest.empty() && rest.front() == kLineFeed) in.Consume(1);
}

}  // namespace

void ReadListFile(PickerState& state, std::int16_t& count) {
  std::string line;
  line.reserve(KeptNameCapacity + 4);
  while (!AtEnd(state.ListInputText)) {
    if (count < OverflowSlot) ++count;
    ReadLine(state.ListInputText, line);
    state.Names.Store(count, {}, line);
    SkipLineEnd(state.ListInputText);
  }
  state.ListInputText.Close();
  ApplyTruncationCheck(state, count);
}
