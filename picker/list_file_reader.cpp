#include "picker/list_file_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFile = 26;

// The bytes that end a line's text: CR, LF and Ctrl-Z. A table, so that the scan over a
// line costs one look-up a byte.
constexpr std::array<bool, 256> kStops = [] {
  std::array<bool, 256> stops{};
  for (char c : {kCarriageReturn, kLineFeed, kEndOfFile})
    stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

bool AtEnd(InputStream& in) {
  std::string_view rest = in.Available();
  return rest.empty() || rest.front() == kEndOfFile;
}

std::size_t TextEnd(std::string_view rest) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(rest.data());
  const unsigned char* end = at + rest.size();
  while (at != end && !kStops[*at]) ++at;
  return rest.size() - static_cast<std::size_t>(end - at);
}

// The line up to, not including, the next CR, LF or Ctrl-Z. Only so much of it is kept as
// the kept name can hold (and a few bytes more, to tell whether a character at the cut is
// whole); the rest is read and dropped.
void ReadListLine(InputStream& in, std::string& line) {
  line.clear();
  constexpr std::size_t kKeep = kKeptNameCapacity + 4;
  for (std::string_view rest = in.Available(); !rest.empty(); rest = in.Available()) {
    std::size_t end = TextEnd(rest);
    if (line.size() < kKeep) line.append(rest.substr(0, std::min(end, kKeep - line.size())));
    in.Consume(end);
    if (end < rest.size()) return;
  }
}

// CR LF is one line end, a lone CR or LF one each (so LF CR is two).
void SkipLineEnd(InputStream& in) {
  std::string_view rest = in.Available();
  if (rest.empty() || rest.front() == kEndOfFile) return;
  bool carriage_return = rest.front() == kCarriageReturn;
  in.Consume(1);
  if (!carriage_return) return;
  rest = in.Available();
  if (!rest.empty() && rest.front() == kLineFeed) in.Consume(1);
}

// Past the overflow slot's one name no line is kept: the rest is only read, to its end or
// to a Ctrl-Z.
void SkipToEnd(InputStream& in) {
  for (std::string_view rest = in.Available(); !rest.empty(); rest = in.Available()) {
    const void* stop = std::memchr(rest.data(), kEndOfFile, rest.size());
    if (stop != nullptr) {
      in.Consume(static_cast<std::size_t>(static_cast<const char*>(stop) - rest.data()));
      return;
    }
    in.Consume(rest.size());
  }
}

}  // namespace

SystemFailure ReadListFile(InputStream& in, NameTable& names, std::int16_t& count) {
  std::string line;
  line.reserve(kKeptNameCapacity + 4);
  while (!AtEnd(in)) {
    if (count == kOverflowSlot) {
      SkipToEnd(in);
      break;
    }
    ++count;
    ReadListLine(in, line);
    names.Store(count, {}, line);
    SkipLineEnd(in);
  }
  return in.Close();
}
