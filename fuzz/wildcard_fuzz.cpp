// Any pattern and name: the matcher agrees with a slow matcher written from the rules, and
// a search path splits at its last directory mark.
#include <string>

#include "fuzz_support.h"
#include "picker/wildcard.h"

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One field against one field, a character at a time: '*' matches the rest of the field
// (what follows it is ignored); '?' any one character, or nothing where the name's field
// has ended; any other character itself, A to Z in either case.
bool FieldMatches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  char p = pattern.front();
  if (p == '*') return true;
  if (p == '?') return FieldMatches(pattern.substr(1), name.empty() ? name : name.substr(1));
  return !name.empty() && Lower(p) == Lower(name.front()) &&
         FieldMatches(pattern.substr(1), name.substr(1));
}

struct Split {
  std::string_view Base, Extension;
};

// At the last '.'; without one, the extension is empty.
Split AtLastDot(std::string_view text) {
  for (std::size_t at = text.size(); at > 0; --at)
    if (text[at - 1] == '.') return {text.substr(0, at - 1), text.substr(at)};
  return {text, {}};
}

bool ReferenceMatch(std::string_view pattern, std::string_view name) {
  Split p = AtLastDot(pattern), n = AtLastDot(name);
  return FieldMatches(p.Base, n.Base) && FieldMatches(p.Extension, n.Extension);
}

bool IsMark(char c) {
  return c == '/' || c == '\\' || c == ':';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  std::string_view pattern = in.Field();
  std::string_view name = in.rest;
  if (pattern.size() > 512 || name.size() > 512) return 0;  // the reference recurses by byte

  FUZZ_CHECK(MatchesPattern(pattern, name) == ReferenceMatch(pattern, name));
  FUZZ_CHECK(MatchesPattern("*.*", name));

  // The directory is all up to the last mark, '\' read as '/'; the pattern is the rest.
  SearchPath split = SplitSearchPath(pattern);
  std::size_t cut = pattern.size();
  while (cut > 0 && !IsMark(pattern[cut - 1])) --cut;
  std::string directory(pattern.substr(0, cut));
  for (char& c : directory)
    if (c == '\\') c = '/';
  FUZZ_CHECK(split.Directory == directory);
  FUZZ_CHECK(split.Pattern == pattern.substr(cut));
  bool drive = directory.size() >= 2 && directory[1] == ':' &&
               ((directory[0] >= 'a' && directory[0] <= 'z') ||
                (directory[0] >= 'A' && directory[0] <= 'Z'));
  FUZZ_CHECK(split.OnDrive == drive);
  return 0;
}
