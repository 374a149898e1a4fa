/*
 * Plays a DOS-style find-first / find-next search over a POSIX directory stream. FindFirstEntry
 * splits the path, opens the directory and keeps the pattern and filter, then hands over to
 * FindNextEntry, which reads on until an entry passes the name checks, the pattern and the filter.
 * Attribute bits are derived from the name, the entry type and, where these do not settle it, a
 * stat. The open stream is the search's state: once it is closed, further calls find nothing.
 */
#include "picker/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "picker/wildcard.h"

namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

// No DOS name holds one, and such a name could not be written to a list file safely.
bool HoldsControlByte(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
}

// A cut name would name another file, or none.
bool FitsRecord(std::string_view name) {
  // Strictly less, because the record also needs room for the closing zero: 255 bytes is the
  // longest name that fits.
  return !name.empty() && name.size() < sizeof SearchRecord::Name;
}

// Devices, pipes and sockets count as system entries, so they show up only when the filter asks
// for those.
std::uint8_t KindOfType(unsigned char type) {
  if (type == DT_REG) return 0;
  if (type == DT_DIR) return attribute::kDirectory;
  return attribute::kSystem;
}

std::uint8_t KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISDIR(mode)) return attribute::kDirectory;
  return attribute::kSystem;
}

class PosixDirectorySearch final : public DirectorySearch {
 public:
  int FindFirstEntry(std::string_view path, std::uint16_t filter, SearchRecord& record) override;
  int FindNextEntry(SearchRecord& record) override;

 private:
  // The entry's attribute bits; stats only what d_type and the filter leave open.
  std::uint8_t AttributesOf(const dirent& entry, std::string_view name);
  bool StatEntry(const char* name, struct stat& status);

  DirectoryHandle directory_;
  std::string pattern_;
  std::uint16_t filter_ = 0;
};

int PosixDirectorySearch::FindFirstEntry(std::string_view path, std::uint16_t filter,
                                         SearchRecord& record) {
  // Closed before the path is examined, so after a failed start FindNextEntry reports no more
  // files instead of continuing the old search.
  directory_.reset();
  SearchPath split = SplitSearchPath(path);
  if (split.OnDrive) return find_status::kPathNotFound;
  const char* name = split.Directory.empty() ? "." : split.Directory.c_str();
  directory_.reset(opendir(name));
  if (!directory_) return find_status::kPathNotFound;
  pattern_ = std::move(split.Pattern);
  filter_ = filter;
  return FindNextEntry(record);
}

int PosixDirectorySearch::FindNextEntry(SearchRecord& record) {
  if (!directory_) return find_status::kNoMoreFiles;
  while (const dirent* entry = readdir(directory_.get())) {
    // The length stops at the size of the record's array, so a longer name measures 256 and
    // FitsRecord turns it down.
    std::string_view name(entry->d_name, strnlen(entry->d_name, sizeof record.Name));
    if (!FitsRecord(name) || HoldsControlByte(name) || !MatchesPattern(pattern_, name)) continue;
    std::uint8_t attributes = AttributesOf(*entry, name);
    if (!PassesFilter(attributes, filter_)) continue;
    record.Attribute = attributes;
    record.NameLength = static_cast<std::uint16_t>(name.size());
    name.copy(record.Name, name.size());
    record.Name[name.size()] = '\0';
    return find_status::kFound;
  }
  directory_.reset();
  return find_status::kNoMoreFiles;
}

std::uint8_t PosixDirectorySearch::AttributesOf(const dirent& entry, std::string_view name) {
  // The name is not empty here, since FitsRecord has run. "." and ".." start with a dot as well
  // and so count as hidden.
  std::uint8_t attributes = name.front() == '.' ? attribute::kHidden : 0;
  // A hidden name the filter refuses needs no look at the file itself.
  if (!PassesFilter(attributes, filter_)) return attributes;
  struct stat status {};
  bool stated = false;
  if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
    // Links are followed; one that leads nowhere counts as a system entry.
    stated = StatEntry(entry.d_name, status);
    attributes |= stated ? KindOfMode(status.st_mode) : attribute::kSystem;
  } else {
    attributes |= KindOfType(entry.d_type);
  }
  // The read-only bit is worked out only when the filter asks for it, which spares a stat per
  // entry; without it in the filter, a write-protected file comes back unmarked.
  if ((filter_ & attribute::kReadOnly) && PassesFilter(attributes, filter_)) {
    if (!stated) stated = StatEntry(entry.d_name, status);
    // Mode 0444 sets the bit and 0644 does not; a failed stat leaves it off.
    if (stated && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      attributes |= attribute::kReadOnly;
    }
  }
  return attributes;
}

bool PosixDirectorySearch::StatEntry(const char* name, struct stat& status) {
  // Resolved against the open directory, not the working directory; the zero flags make it follow
  // links.
  return fstatat(dirfd(directory_.get()), name, &status, 0) == 0;
}

}  // namespace

std::unique_ptr<DirectorySearch> MakePosixDirectorySearch() {
  return std::make_unique<PosixDirectorySearch>();
}

bool PassesFilter(std::uint8_t attributes, std::uint16_t filter) {
  if (attributes & attribute::kVolumeLabel) return false;
  constexpr std::uint8_t kOnlyWhenAsked =
      attribute::kHidden | attribute::kSystem | attribute::kDirectory;
  // Attributes 0x12 with filter 0x10 leave 0x02, so a hidden directory is refused when only
  // directories are asked for. Read-only and archive bits never refuse an entry.
  return (attributes & kOnlyWhenAsked & ~filter) == 0;
}
