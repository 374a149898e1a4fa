#include "picker/wildcard.h"

#include "picker/directory_search.h"

namespace {

bool IsDirectoryMark(char c) {
  return c == '\\' || c == '/' || c == ':';
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsWithDrive(std::string_view directory) {
  return directory.size() >= 2 && IsAsciiLetter(directory[0]) && directory[1] == ':';
}

// Only A to Z fold; every other byte, UTF-8 included, compares exactly.
char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct Fields {
  std::string_view Base;
  std::string_view Extension;
};

Fields SplitAtLastDot(std::string_view text) {
  std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

// One field: '*' takes the rest and ends the pattern, '?' also matches the end of the name.
bool MatchesField(std::string_view pattern, std::string_view name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (p == '?') continue;
    if (i >= name.size() || FoldCase(p) != FoldCase(name[i])) return false;
  }
  return name.size() <= pattern.size();
}

}  // namespace

SearchPath SplitSearchPath(std::string_view path) {
  std::size_t end = path.size();
  while (end > 0 && !IsDirectoryMark(path[end - 1])) --end;
  SearchPath split;
  split.Directory.assign(path.substr(0, end));
  for (char& c : split.Directory) {
    if (c == '\\') c = '/';
  }
  split.Pattern.assign(path.substr(end));
  split.OnDrive = StartsWithDrive(split.Directory);
  return split;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  Fields wanted = SplitAtLastDot(pattern);
  Fields found = SplitAtLastDot(name);
  return MatchesField(wanted.Base, found.Base) && MatchesField(wanted.Extension, found.Extension);
}

bool PassesFilter(std::uint8_t attributes, std::uint16_t filter) {
  if (attributes & attribute::kVolumeLabel) return false;
  constexpr std::uint8_t kOnlyWhenAsked =
      attribute::kHidden | attribute::kSystem | attribute::kDirectory;
  return (attributes & kOnlyWhenAsked & ~filter) == 0;
}
