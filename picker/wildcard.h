#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A search path split at its last '\', '/' or ':'.
struct SearchPath {
  std::string Directory;  // as a POSIX path ('\' read as '/'); empty for the current directory
  std::string Pattern;
  bool OnDrive = false;  // the directory starts with a DOS drive such as "c:"; it finds nothing
};

SearchPath SplitSearchPath(std::string_view path);

// DOS wildcard match, case-insensitive for A to Z, base and extension matched apart.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// Whether an entry with these attribute bits comes back for this search filter.
bool PassesFilter(std::uint8_t attributes, std::uint16_t filter);
