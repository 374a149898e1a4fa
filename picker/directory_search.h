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

// Where a search reads a directory's entries from, for a test's fake directory; the POSIX
// search reads the system's without it.
struct DirectoryEntries {
  virtual ~DirectoryEntries() = default;
  // Starts on the directory at path; false with errno set where it can't be read.
  virtual bool Open(const char* path) = 0;
  virtual void Close() = 0;
  // The next entry: its name, ended by a NUL with 7 more bytes readable after it, and its
  // type as d_type gives it. False at the end or on a failed read, with Error() then ENOENT
  // at the end, else the read's error.
  virtual bool Next(const char*& name, unsigned char& type) = 0;
  virtual int Error() const = 0;
  // For an entry whose type says no more (a link, or none): a regular file, links followed.
  virtual bool IsRegularFile(const char* name) = 0;
};

// The search over those entries, by the same rules as the POSIX search.
std::unique_ptr<DirectorySearch> MakeDirectorySearch(std::unique_ptr<DirectoryEntries> entries,
                                                     bool control_bytes = false);
