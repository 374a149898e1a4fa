/*
 * Splits a search path into directory and pattern, and matches file names against patterns with
 * '*' and '?'. A name and its pattern are each cut at their last dot, and the two halves must
 * match separately.
 */
#include "picker/wildcard.h"

#include "picker/lower_case.h"

bool IsDirectoryMark(char c) {
  return c == '\\' || c == '/' || c == ':';
}

// Keeps the closing mark: "a/b*.txt" gives "a/", and a path without a mark gives an empty part.
std::string_view DirectoryPart(std::string_view path) {
  std::size_t end = path.size();
  while (end > 0 && !IsDirectoryMark(path[end - 1])) --end;
  return path.substr(0, end);
}

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsWithDrive(std::string_view directory) {
  return directory.size() >= 2 && IsAsciiLetter(directory[0]) && directory[1] == ':';
}

// Only A to Z fold; every other byte, UTF-8 included, compares exactly.
char FoldCase(char c) {
  return static_cast<char>(LowerCaseChar(static_cast<std::uint8_t>(c)));
}

struct Fields {
  std::string_view Base;
  std::string_view Extension;
};

// "a.b.txt" gives "a.b" and "txt". Without a dot the extension is empty, so the pattern "*" does
// not match "a.txt".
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
  // Characters beyond the pattern fail the match: "a?" takes "a" and "ab" but not "abc".
  return name.size() <= pattern.size();
}

}  // namespace

SearchPath SplitSearchPath(std::string_view path) {
  std::string_view directory = DirectoryPart(path);
  SearchPath split;
  split.Directory.assign(directory);
  for (char& c : split.Directory) {
    if (c == '\\') c = '/';
  }
  // Cut by the directory's length in the original path, which still fits because the slash change
  // above replaces byte for byte.
  split.Pattern.assign(path.substr(directory.size()));
  split.OnDrive = StartsWithDrive(split.Directory);
  return split;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  Fields wanted = SplitAtLastDot(pattern);
  Fields found = SplitAtLastDot(name);
  return MatchesField(wanted.Base, found.Base) && MatchesField(wanted.Extension, found.Extension);
}
