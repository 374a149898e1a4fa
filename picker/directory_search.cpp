#include "picker/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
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
  return !name.empty() && name.size() < sizeof SearchRecord::NameBytes;
}

class PosixDirectorySearch final : public DirectorySearch {
 public:
  int FindFirstEntry(std::string_view path, SearchRecord& record) override;
  int FindNextEntry(SearchRecord& record) override;

 private:
  // A regular file, or a link to one; stats only where d_type does not say.
  bool IsRegularFile(const dirent& entry);

  DirectoryHandle directory_;
  std::string pattern_;
};

int PosixDirectorySearch::FindFirstEntry(std::string_view path, SearchRecord& record) {
  directory_.reset();
  SearchPath split = SplitSearchPath(path);
  if (split.OnDrive) return ENOENT;
  const char* name = split.Directory.empty() ? "." : split.Directory.c_str();
  directory_.reset(opendir(name));
  if (!directory_) return errno;
  pattern_ = std::move(split.Pattern);
  return FindNextEntry(record);
}

int PosixDirectorySearch::FindNextEntry(SearchRecord& record) {
  if (!directory_) return ENOENT;
  errno = 0;
  while (const dirent* entry = readdir(directory_.get())) {
    std::string_view name(entry->d_name, strnlen(entry->d_name, sizeof record.NameBytes));
    // A hidden name needs no look at the file itself.
    bool wanted = FitsRecord(name) && name.front() != '.' && !HoldsControlByte(name) &&
                  MatchesPattern(pattern_, name) && IsRegularFile(*entry);
    errno = 0;
    if (!wanted) continue;
    record.NameLength = static_cast<std::uint16_t>(name.size());
    name.copy(record.NameBytes, name.size());
    record.NameBytes[name.size()] = '\0';
    return 0;
  }
  int error = errno == 0 ? ENOENT : errno;
  directory_.reset();
  return error;
}

bool PosixDirectorySearch::IsRegularFile(const dirent& entry) {
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return entry.d_type == DT_REG;
  // Links are followed; one that leads nowhere is no file.
  struct stat status {};
  return fstatat(dirfd(directory_.get()), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::unique_ptr<DirectorySearch> MakePosixDirectorySearch() {
  return std::make_unique<PosixDirectorySearch>();
}
