#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// What a search hands over for each entry: its whole name.
struct SearchRecord {
  std::uint16_t NameLength = 0;
  char NameBytes[256] = {};

  std::string_view Name() const { return {NameBytes, NameLength}; }
};

// The find-first / find-next search for the names a mask collects: the regular files, and
// links to them, whose names do not begin with "." and match the mask's pattern. One search
// runs at a time; a new FindFirstEntry abandons the one before.
struct DirectorySearch {
  virtual ~DirectorySearch() = default;
  // path: an optional directory part and a wildcard pattern. Each returns 0 with the next
  // name in record, or the error number: ENOENT once no name is left (and for a directory on
  // a drive, which this system has none of), else the error of reading the directory.
  virtual int FindFirstEntry(std::string_view path, SearchRecord& record) = 0;
  virtual int FindNextEntry(SearchRecord& record) = 0;
};

// The search on POSIX directories, read through once with readdir. A name holding a control
// byte (1 to 31, 127) is passed over, as a list of lines can't carry it, unless
// control_bytes: a NUL list carries any name.
std::unique_ptr<DirectorySearch> MakePosixDirectorySearch(bool control_bytes = false);
