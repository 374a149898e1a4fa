// Any directory's entries (names and types, the read failing or not) and any search path:
// the search returns, in the directory's order, exactly the names the rules give: regular
// files and links to them, no name beginning with '.', none holding a control byte (but for
// a NUL list), and those the mask matches; then ENOENT, or the read's error.
#include <dirent.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "picker/directory_search.h"
#include "picker/wildcard.h"

namespace {

// What an entry is, as the directory tells and as a look at the file itself tells.
struct FakeEntry {
  std::string Name;
  std::string Stored;  // the name, its NUL and the 7 bytes readable past it
  unsigned char Type = DT_REG;
  bool Regular = true;  // what following it finds
};

struct FakeDirectory {
  std::vector<FakeEntry> Entries;
  int OpenError = 0;          // the open fails with it
  std::size_t FailAfter = 0;  // the read fails after this many entries, with ReadError
  int ReadError = 0;
  std::vector<std::string> Opened;  // the paths opened
  bool Open = false;
};

class FakeEntries final : public DirectoryEntries {
 public:
  explicit FakeEntries(FakeDirectory& directory) : directory_(directory) {}
  bool Open(const char* path) override {
    FUZZ_CHECK(!directory_.Open);  // a new search closes the one before
    directory_.Opened.emplace_back(path);
    if (directory_.OpenError != 0) {
      errno = directory_.OpenError;
      return false;
    }
    directory_.Open = true;
    next_ = 0;
    error_ = ENOENT;
    return true;
  }
  void Close() override {
    FUZZ_CHECK(directory_.Open);
    directory_.Open = false;
  }
  bool Next(const char*& name, unsigned char& type) override {
    FUZZ_CHECK(directory_.Open);
    if (directory_.ReadError != 0 && next_ == directory_.FailAfter) {
      error_ = directory_.ReadError;
      return false;
    }
    if (next_ == directory_.Entries.size()) return false;
    const FakeEntry& entry = directory_.Entries[next_++];
    name = entry.Stored.data();
    type = entry.Type;
    return true;
  }
  int Error() const override { return error_; }
  bool IsRegularFile(const char* name) override {
    FUZZ_CHECK(directory_.Open);
    for (const FakeEntry& entry : directory_.Entries)
      if (entry.Stored.data() == name) return entry.Regular;
    FUZZ_CHECK(false && "a name not of this directory");
    return false;
  }

 private:
  FakeDirectory& directory_;
  std::size_t next_ = 0;
  int error_ = ENOENT;
};

// The types a directory gives, and what the entry turns out to be.
constexpr unsigned char kTypes[] = {DT_REG,  DT_DIR, DT_LNK, DT_UNKNOWN, DT_FIFO,
                                    DT_SOCK, DT_CHR, DT_BLK, DT_REG};

FakeDirectory ReadDirectory(FuzzInput& in) {
  FakeDirectory directory;
  unsigned flags = in.Byte();
  if (flags % 16 == 1) directory.OpenError = EACCES;
  if (flags % 16 == 2) directory.ReadError = EIO;
  directory.FailAfter = in.Byte() % 8;
  while (!in.rest.empty() && directory.Entries.size() < 64) {
    unsigned kind = in.Byte();
    FakeEntry entry;
    entry.Type = kTypes[kind % std::size(kTypes)];
    entry.Regular = entry.Type == DT_REG ||
                    ((entry.Type == DT_LNK || entry.Type == DT_UNKNOWN) && (kind & 0x80) != 0);
    entry.Name = std::string(in.Field().substr(0, 255));
    if (entry.Name.empty()) entry.Name = "x";
    entry.Stored = entry.Name + std::string(8, '\0');
    directory.Entries.push_back(std::move(entry));
  }
  return directory;
}

bool HoldsControlByte(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

// The names the rules give, in the directory's order, as far as the read gets.
std::vector<std::string> Expected(const FakeDirectory& directory, std::string_view pattern,
                                  bool control_bytes) {
  std::vector<std::string> names;
  for (std::size_t n = 0; n < directory.Entries.size(); ++n) {
    if (directory.ReadError != 0 && n == directory.FailAfter) break;
    const FakeEntry& entry = directory.Entries[n];
    if (entry.Name.front() == '.' || (HoldsControlByte(entry.Name) && !control_bytes)) continue;
    if (!entry.Regular || !MatchesPattern(pattern, entry.Name)) continue;
    names.push_back(entry.Name);
  }
  return names;
}

// Runs a search to its end (or for at most `stop` names): the names, and the last result.
std::vector<std::string> Search(DirectorySearch& search, const std::string& path, int& result,
                                std::size_t stop = SIZE_MAX) {
  std::vector<std::string> names;
  SearchRecord record;
  for (result = search.FindFirstEntry(path, record); result == 0 && names.size() < stop;
       result = search.FindNextEntry(record)) {
    FUZZ_CHECK(record.NameBytes[record.NameLength] == '\0');
    names.emplace_back(record.Name());
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  std::string path(in.Field().substr(0, 300));
  unsigned mode = in.Byte();
  std::size_t stop = mode % 4;
  bool control_bytes = (mode & 4) != 0;  // a NUL list takes any name
  FakeDirectory directory = ReadDirectory(in);
  // The fake's names must stay put: the search holds pointers into them between calls.
  std::unique_ptr<DirectorySearch> search =
      MakeDirectorySearch(std::make_unique<FakeEntries>(directory), control_bytes);

  SearchPath split = SplitSearchPath(path);
  std::vector<std::string> expected = Expected(directory, split.Pattern, control_bytes);
  int end = directory.ReadError != 0 && directory.FailAfter <= directory.Entries.size()
                ? directory.ReadError
                : ENOENT;
  if (split.OnDrive) {
    expected.clear();
    end = ENOENT;
  } else if (directory.OpenError != 0) {
    expected.clear();
    end = directory.OpenError;
  }

  // A search left early, then a new one: it starts over.
  int result = 0;
  std::vector<std::string> first = Search(*search, path, result, stop);
  FUZZ_CHECK(first.size() == std::min(stop, expected.size()));
  std::vector<std::string> names = Search(*search, path, result);
  FUZZ_CHECK(names == expected);
  FUZZ_CHECK(result == end);
  FUZZ_CHECK(!directory.Open);  // closed at the end
  if (!split.OnDrive) {
    for (const std::string& opened : directory.Opened)
      FUZZ_CHECK(opened == (split.Directory.empty() ? "." : split.Directory));
  } else {
    FUZZ_CHECK(directory.Opened.empty());
  }
  return 0;
}
