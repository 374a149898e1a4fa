#include "picker/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "base/byte_buffer.h"
#include "base/system_features.h"
#include "picker/wildcard.h"

namespace {

// The names a search never returns, and the NUL that ends every name: control bytes. No DOS
// name holds one, and such a name could not be written to a list file safely.
constexpr std::array<bool, 256> kNameStops = [] {
  std::array<bool, 256> stops{};
  for (int byte = 0; byte < 32; ++byte) stops[static_cast<std::size_t>(byte)] = true;
  stops[127] = true;
  return stops;
}();

// '*' at the start of a field matches the rest of it: such a pattern on both sides of its
// last dot matches every name, and the names need no look.
bool MatchesEveryName(std::string_view pattern) {
  std::size_t dot = pattern.rfind('.');
  return dot != std::string_view::npos && dot > 0 && pattern.front() == '*' &&
         dot + 1 < pattern.size() && pattern[dot + 1] == '*';
}

// A link is followed; one that leads nowhere is no file.
bool StatsAsRegularFile(int directory_fd, const char* name) {
  struct stat status {};
  return fstatat(directory_fd, name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

#if SKIMBLER_HAVE_GETDENTS64
// The length of a name that holds no control byte, -1 for one that holds one. Eight bytes at
// a time, as the buffer holds seven bytes past the last name: a word with no byte below 32
// and none 127 is passed whole.
int CleanNameLengthByWords(const char* name) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  int length = 0;
  for (;; length += 8) {
    std::uint64_t word;
    std::memcpy(&word, name + length, sizeof word);
    std::uint64_t below_32 = (word - 32 * kOnes) & ~word & kHighs;
    std::uint64_t deletes = word ^ (127 * kOnes);
    std::uint64_t is_127 = (deletes - kOnes) & ~deletes & kHighs;
    std::uint64_t stops = below_32 | is_127;
    if (stops == 0) continue;
    // Borrows run only upwards: the lowest flag marks the first stop exactly.
    if constexpr (std::endian::native == std::endian::little)
      length += std::countr_zero(stops) / 8;
    else
      while (!kNameStops[static_cast<unsigned char>(name[length])]) ++length;
    return name[length] == 0 ? length : -1;
  }
}

// A directory's entries in batches straight from getdents64, without readdir's step per entry.
class EntryReader {
 public:
  bool Open(const char* path) {
    Close();
    fd_ = open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    if (!buffer_) buffer_ = MakeByteBuffer(kBufferSize + kSlack);
    at_ = length_ = 0;
    error_ = ENOENT;
    return true;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool IsOpen() const { return fd_ >= 0; }
  bool IsRegularFile(const char* name) const { return StatsAsRegularFile(fd_, name); }
  // Why Next gave false: ENOENT at the end, else the error of the read.
  int Error() const { return error_; }
  static int NameLength(const char* name) { return CleanNameLengthByWords(name); }
  // The next entry's NUL-terminated name and d_type; false at the end or a failed read.
  bool Next(const char*& name, unsigned char& type) {
    if (at_ == length_) {
      ssize_t got = getdents64(fd_, buffer_.get(), kBufferSize);
      if (got <= 0) {
        error_ = got < 0 ? errno : ENOENT;
        return false;
      }
      at_ = 0;
      length_ = static_cast<std::size_t>(got);
    }
    const char* record = buffer_.get() + at_;
    std::uint16_t record_length;
    std::memcpy(&record_length, record + offsetof(dirent64, d_reclen), sizeof record_length);
    at_ += record_length;
    type = static_cast<unsigned char>(record[offsetof(dirent64, d_type)]);
    name = record + offsetof(dirent64, d_name);
    return true;
  }

 private:
  static constexpr std::size_t kBufferSize = 32 * 1024;  // as readdir's
  static constexpr std::size_t kSlack = 8;               // the last name is read by words too
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t at_ = 0;
  std::size_t length_ = 0;
  int error_ = ENOENT;
};
#else
// The length of a name that holds no control byte; -1 for one that holds one.
int CleanNameLength(const char* name) {
  const auto* at = reinterpret_cast<const unsigned char*>(name);
  int length = 0;
  while (!kNameStops[at[length]]) ++length;
  return at[length] == 0 ? length : -1;
}

class EntryReader {
 public:
  bool Open(const char* path) {
    Close();
    directory_ = opendir(path);
    error_ = ENOENT;
    return directory_ != nullptr;
  }
  void Close() {
    if (directory_ != nullptr) closedir(directory_);
    directory_ = nullptr;
  }
  bool IsOpen() const { return directory_ != nullptr; }
  bool IsRegularFile(const char* name) const { return StatsAsRegularFile(dirfd(directory_), name); }
  int Error() const { return error_; }
  static int NameLength(const char* name) { return CleanNameLength(name); }
  bool Next(const char*& name, unsigned char& type) {
    errno = 0;
    const dirent* entry = readdir(directory_);
    if (entry == nullptr) {
      error_ = errno == 0 ? ENOENT : errno;
      return false;
    }
    name = entry->d_name;
#if SKIMBLER_HAVE_DIRENT_D_TYPE
    type = entry->d_type;
#else
    type = 0;  // not said: IsRegularFile looks
#endif
    return true;
  }

 private:
  DIR* directory_ = nullptr;
  int error_ = ENOENT;
};
#endif

// A test's DirectoryEntries read as the system's are; the names' lengths are taken the same
// way too.
class FakeableEntries {
 public:
  explicit FakeableEntries(std::unique_ptr<DirectoryEntries> entries)
      : entries_(std::move(entries)) {}
  bool Open(const char* path) { return open_ = entries_->Open(path); }
  void Close() {
    if (open_) entries_->Close();
    open_ = false;
  }
  bool IsOpen() const { return open_; }
  bool IsRegularFile(const char* name) const { return entries_->IsRegularFile(name); }
  int Error() const { return entries_->Error(); }
  static int NameLength(const char* name) { return EntryReader::NameLength(name); }
  bool Next(const char*& name, unsigned char& type) { return entries_->Next(name, type); }

 private:
  std::unique_ptr<DirectoryEntries> entries_;
  bool open_ = false;
};

// Over the system's entries (EntryReader), or a test's.
template <typename Entries>
class PosixDirectorySearch final : public DirectorySearch {
 public:
  explicit PosixDirectorySearch(bool control_bytes, Entries entries = {})
      : entries_(std::move(entries)), control_bytes_(control_bytes) {}
  ~PosixDirectorySearch() override { entries_.Close(); }
  int FindFirstEntry(std::string_view path, SearchRecord& record) override;
  int FindNextEntry(SearchRecord& record) override;

 private:
  // A regular file, or a link to one; stats only where d_type does not say.
  bool IsRegularFile(const char* name, unsigned char type);

  Entries entries_;
  std::string pattern_;
  bool every_name_ = false;
  bool control_bytes_;
};

template <typename Entries>
int PosixDirectorySearch<Entries>::FindFirstEntry(std::string_view path, SearchRecord& record) {
  entries_.Close();
  SearchPath split = SplitSearchPath(path);
  if (split.OnDrive) return ENOENT;
  const char* name = split.Directory.empty() ? "." : split.Directory.c_str();
  if (!entries_.Open(name)) return errno;
  pattern_ = std::move(split.Pattern);
  every_name_ = MatchesEveryName(pattern_);
  return FindNextEntry(record);
}

template <typename Entries>
int PosixDirectorySearch<Entries>::FindNextEntry(SearchRecord& record) {
  if (!entries_.IsOpen()) return ENOENT;
  const char* found;
  unsigned char type;
  while (entries_.Next(found, type)) {
    int length = Entries::NameLength(found);
    if (length < 0 && control_bytes_) length = static_cast<int>(std::strlen(found));
    // A hidden name needs no look at the file itself.
    if (length <= 0 || found[0] == '.') continue;
    std::string_view name(found, static_cast<std::size_t>(length));
    if (!every_name_ && !MatchesPattern(pattern_, name)) continue;
    if (!IsRegularFile(found, type)) continue;
    record.NameLength = static_cast<std::uint16_t>(length);
    std::memcpy(record.NameBytes, found, name.size() + 1);
    return 0;
  }
  int error = entries_.Error();
  entries_.Close();
  return error;
}

template <typename Entries>
bool PosixDirectorySearch<Entries>::IsRegularFile(const char* name, unsigned char type) {
#if SKIMBLER_HAVE_DIRENT_D_TYPE || SKIMBLER_HAVE_GETDENTS64
  if (type != DT_LNK && type != DT_UNKNOWN) return type == DT_REG;
#else
  (void)type;
#endif
  return entries_.IsRegularFile(name);
}

}  // namespace

std::unique_ptr<DirectorySearch> MakePosixDirectorySearch(bool control_bytes) {
  return std::make_unique<PosixDirectorySearch<EntryReader>>(control_bytes);
}

std::unique_ptr<DirectorySearch> MakeDirectorySearch(std::unique_ptr<DirectoryEntries> entries,
                                                     bool control_bytes) {
  return std::make_unique<PosixDirectorySearch<FakeableEntries>>(
      control_bytes, FakeableEntries(std::move(entries)));
}
