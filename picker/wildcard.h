#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// '\\', '/' and ':' end the directory part of a mask or search path.
bool IsDirectoryMark(char c);
// The path up to and including its last directory mark; empty when it has none.
std::string_view DirectoryPart(std::string_view path);

// A search path split at its last '\', '/' or ':'.
struct SearchPath {
  std::string Directory;  // as a POSIX path ('\' read as '/'); empty for the current directory
  std::string Pattern;
  bool OnDrive = false;  // the directory starts with a DOS drive such as "c:"; it finds nothing
};

SearchPath SplitSearchPath(std::string_view path);

// DOS wildcard match, case-insensitive for A to Z, base and extension matched apart.
bool MatchesPattern(std::string_view pattern, std::string_view name);
