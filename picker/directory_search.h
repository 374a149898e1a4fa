#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// Attribute bits of a found entry, and of the search filter.
namespace attribute {
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kHidden = 0x02;
constexpr std::uint8_t kSystem = 0x04;
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kArchive = 0x20;
}  // namespace attribute

// FindStatus values; the picker only compares them with 0.
namespace find_status {
constexpr int kFound = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kNoMoreFiles = 18;
}  // namespace find_status

// Whether an entry with these attribute bits comes back for this search filter.
bool PassesFilter(std::uint8_t attributes, std::uint16_t filter);

// What a search hands over for each entry: its attribute bits and its whole name.
struct SearchRecord {
  std::uint8_t Attribute = 0;
  std::uint16_t NameLength = 0;
  char Name[256] = {};

  std::string_view name() const { return {Name, NameLength}; }
};

// The find-first / find-next directory search. One search runs at a time, as with the
// DOS service it stands in for; a new FindFirstEntry abandons the one before.
struct DirectorySearch {
  virtual ~DirectorySearch() = default;
  // path: an optional directory part and a DOS wildcard pattern. Returns FindStatus.
  virtual int FindFirstEntry(std::string_view path, std::uint16_t filter, SearchRecord& record) = 0;
  virtual int FindNextEntry(SearchRecord& record) = 0;
};

// The search on POSIX directories, read through once with readdir.
std::unique_ptr<DirectorySearch> MakePosixDirectorySearch();
