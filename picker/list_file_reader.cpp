#include "picker/list_file_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFile = 26;

constexpr std::array<bool, 256> StopTable(std::initializer_list<char> bytes) {
  std::array<bool, 256> stops{};
  for (char c : bytes) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}

// The bytes that end a name's text, a table so that the scan over a name costs one look-up
// a byte: in lines CR, LF and Ctrl-Z; in the NUL form NUL alone.
constexpr std::array<bool, 256> kLineStops = StopTable({kCarriageReturn, kLineFeed, kEndOfFile});
constexpr std::array<bool, 256> kNulStops = StopTable({'\0'});

// How the list at hand tells its names apart.
struct Separators {
  const std::array<bool, 256>& Stops;
  bool Lines;  // else NULs, and no Ctrl-Z ends the list
};

bool AtEnd(InputStream& in, const Separators& separators) {
  std::string_view rest = in.Available();
  return rest.empty() || (separators.Lines && rest.front() == kEndOfFile);
}

std::size_t TextEnd(std::string_view rest, const std::array<bool, 256>& stops) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(rest.data());
  const unsigned char* end = at + rest.size();
  while (at != end && !stops[*at]) ++at;
  return rest.size() - static_cast<std::size_t>(end - at);
}

// The name up to, not including, the next stop. Only so much of it is kept as the kept
// name can hold (and a few bytes more, to tell whether a character at the cut is whole); the
// rest is read and dropped.
void ReadListName(InputStream& in, const Separators& separators, std::string& name) {
  name.clear();
  constexpr std::size_t kKeep = kKeptNameCapacity + 4;
  for (std::string_view rest = in.Available(); !rest.empty(); rest = in.Available()) {
    std::size_t end = TextEnd(rest, separators.Stops);
    if (name.size() < kKeep) name.append(rest.substr(0, std::min(end, kKeep - name.size())));
    in.Consume(end);
    if (end < rest.size()) return;
  }
}

// CR LF is one line end, a lone CR or LF one each (so LF CR is two); a NUL is one end.
void SkipNameEnd(InputStream& in, const Separators& separators) {
  std::string_view rest = in.Available();
  if (rest.empty() || (separators.Lines && rest.front() == kEndOfFile)) return;
  bool carriage_return = separators.Lines && rest.front() == kCarriageReturn;
  in.Consume(1);
  if (!carriage_return) return;
  rest = in.Available();
  if (!rest.empty() && rest.front() == kLineFeed) in.Consume(1);
}

// Past the overflow slot's one name no name is kept: the rest is only read, to its end or,
// in lines, to a Ctrl-Z.
void SkipToEnd(InputStream& in, const Separators& separators) {
  for (std::string_view rest = in.Available(); !rest.empty(); rest = in.Available()) {
    const void* stop =
        separators.Lines ? std::memchr(rest.data(), kEndOfFile, rest.size()) : nullptr;
    if (stop != nullptr) {
      in.Consume(static_cast<std::size_t>(static_cast<const char*>(stop) - rest.data()));
      return;
    }
    in.Consume(rest.size());
  }
}

}  // namespace

SystemFailure ReadListFile(InputStream& in, NameTable& names, std::int16_t& count, ListForm form) {
  // A list typed at the terminal is made of the lines typed.
  bool lines = form != ListForm::Nul || in.Typed();
  Separators separators{lines ? kLineStops : kNulStops, lines};
  std::string name;
  name.reserve(kKeptNameCapacity + 4);
  while (!AtEnd(in, separators)) {
    if (count == kOverflowSlot) {
      SkipToEnd(in, separators);
      break;
    }
    ++count;
    ReadListName(in, separators, name);
    names.Store(count, {}, name);
    SkipNameEnd(in, separators);
  }
  return in.Close();
}
