// The eraser through its file-operations seam: the name swapped between the look and the open,
// the file changed between the measurement and the erase, renames around the move aside, and
// failing system calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/line_end.h"
#include "base/runtime_error.h"
#include "eraser/file_operations.h"
#include "eraser/runtime_report.h"
#include "eraser/voidsnip.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using Strings = std::vector<std::string>;

// kPathStatus is the status of a path-only descriptor, kFileStatus that of one opened for
// reading and writing, kNameStatus that of a name. kMoveAside is the move of the name into
// the private directory and kMoveBack the move out of it, whichever call makes it;
// kEraseReservation the removal of a name of the eraser's own reservation.
enum class Call {
  kNone,
  kOpenPath,
  kReopen,
  kOpen,
  kPathStatus,
  kFileStatus,
  kNameStatus,
  kErase,
  kEraseReservation,
  kMakeDirectory,
  kRemoveDirectory,
  kReserve,
  kMoveAside,
  kMoveBack,
  kRenameWithoutReplacing,
  kRename,
  kLink,
  kWrite
};

// The count-th call of that kind fails with error instead of being made.
struct Fault {
  Call call;
  int count;
  int error;
};

// Made by another program just before the count-th call of that kind.
struct Race {
  Call call;
  int count;
  std::function<void()> make;
};

// What the file system of the test offers for the moves: a rename that replaces nothing
// (renameat2 with RENAME_NOREPLACE), hard links, both or neither.
struct FileSystem {
  const char* label;
  int rename_without_replacing;  // 0: there; otherwise the error it gives (EINVAL, ENOSYS)
  int link;                      // 0: there; otherwise the error it gives (EPERM)
};

constexpr FileSystem kBoth = {"both", 0, 0};
constexpr FileSystem kOnlyLinks = {"rename and link", EINVAL, 0};
// Each file system on which the eraser can erase safely.
constexpr FileSystem kSafeFileSystems[] = {kBoth, kOnlyLinks};

// The real operations, with standard output and error kept in strings. It records what each
// open for reading and writing gave, every file erased, move asked for and private directory
// made, and the descriptors still open; it can make a swap just before the first call of one
// kind, a change after the first size query of the opened file, races before chosen calls,
// and chosen calls fail. The rename that replaces nothing is made of a link and an unlink, so
// that it is there whatever this system has, or missing, as files_system says.
class ScriptedFiles final : public voidsnip::FileOperations {
 public:
  // looked_at: the name whose file counts as "the file looked at" in opened_for_writing.
  explicit ScriptedFiles(const std::string& looked_at, FileSystem system = kBoth)
      : file_system(system) {
    lstat(looked_at.c_str(), &looked_at_);
  }

  FileSystem file_system;
  Call swap_before = Call::kNone;
  std::function<void()> swap;
  bool swapped = false;
  std::function<void(int fd)> after_measurement;
  std::vector<Fault> faults;
  std::vector<Race> races;
  std::string device_at;  // a name that stands for /dev/null from now on
  Strings opened_for_writing;
  Strings erased;       // names whose removal left the file with no name, reservations aside
  Strings moved_aside;  // the private names, one a move
  Strings moved_back;   // the private names moved back
  Strings replaced;     // what each rename that replaces found in its target's place
  Strings private_directories;
  std::vector<mode_t> private_modes;  // of each private directory when it was made
  std::string out;
  std::string err;

  std::size_t StillOpen() const { return held_.size() + writable_.size(); }

  int OpenPath(const std::string& name, int& fd) override {
    if (int error = Before(Call::kOpenPath)) return error;
    int error = real_->OpenPath(Path(name), fd);
    if (error == 0) held_.insert(fd);
    return error;
  }
  int ReopenForWriting(int path_fd, int& fd) override {
    if (int error = Before(Call::kReopen)) return error;
    int error = real_->ReopenForWriting(path_fd, fd);
    return Opened(error, fd);
  }
  int Open(const std::string& name, int& fd) override {
    if (int error = Before(Call::kOpen)) return error;
    int error = real_->Open(Path(name), fd);
    return Opened(error, fd);
  }
  int FileStatus(int fd, struct stat& status) override {
    bool path_only = held_.count(fd) != 0;
    if (int error = Before(path_only ? Call::kPathStatus : Call::kFileStatus)) return error;
    int error = real_->FileStatus(fd, status);
    if (!path_only && ++measurements_ == 1 && after_measurement) after_measurement(fd);
    return error;
  }
  int NameStatus(const voidsnip::NameAt& name, struct stat& status) override {
    if (int error = Before(Call::kNameStatus)) return error;
    return real_->NameStatus(Real(name), status);
  }
  int Erase(const voidsnip::NameAt& name) override {
    struct stat status {};
    bool known = lstat(PathOf(name).c_str(), &status) == 0;
    bool reservation = known && reserved_.count(status.st_ino) != 0;
    if (int error = Before(reservation ? Call::kEraseReservation : Call::kErase)) return error;
    // The /dev/null that stands in for a name is never removed for real.
    if (name.Directory == AT_FDCWD && name.Name == device_at) {
      erased.push_back(name.Name);
      return 0;
    }
    int error = real_->Erase(name);
    if (error == 0 && !reservation && status.st_nlink == 1) erased.push_back(PathOf(name));
    return error;
  }
  int MakePrivateDirectory(const std::string& prefix, std::string& path, int& fd) override {
    if (int error = Before(Call::kMakeDirectory)) return error;
    int error = real_->MakePrivateDirectory(prefix, path, fd);
    struct stat status {};
    if (error != 0 || fstat(fd, &status) != 0) return error;
    private_directories.push_back(path);
    private_modes.push_back(status.st_mode & 07777);
    directories_[fd] = path;
    return 0;
  }
  int RemoveDirectory(const std::string& path) override {
    if (int error = Before(Call::kRemoveDirectory)) return error;
    return real_->RemoveDirectory(path);
  }
  int Reserve(const voidsnip::NameAt& name) override {
    if (int error = Before(Call::kReserve)) return error;
    int error = real_->Reserve(name);
    struct stat status {};
    if (error == 0 && lstat(PathOf(name).c_str(), &status) == 0) reserved_.insert(status.st_ino);
    return error;
  }
  int RenameWithoutReplacing(const voidsnip::NameAt& from, const voidsnip::NameAt& to) override {
    if (int error = Before(MoveCall(from, to, Call::kRenameWithoutReplacing))) return error;
    if (file_system.rename_without_replacing != 0) return file_system.rename_without_replacing;
    if (linkat(from.Directory, from.Name.c_str(), to.Directory, to.Name.c_str(), 0) != 0)
      return errno;
    unlinkat(from.Directory, from.Name.c_str(), 0);
    Moved(from, to);
    return 0;
  }
  int Rename(const voidsnip::NameAt& from, const voidsnip::NameAt& to) override {
    if (int error = Before(MoveCall(from, to, Call::kRename))) return error;
    std::string found = Found(to);
    int error = real_->Rename(from, to);
    if (error != 0) return error;
    replaced.push_back(found);
    Moved(from, to);
    return 0;
  }
  int Link(const voidsnip::NameAt& from, const voidsnip::NameAt& to) override {
    if (int error = Before(MoveCall(from, to, Call::kLink))) return error;
    if (file_system.link != 0) return file_system.link;
    int error = real_->Link(from, to);
    if (error == 0) Moved(from, to);
    return error;
  }
  void Close(int fd) override {
    held_.erase(fd);
    writable_.erase(fd);
    directories_.erase(fd);
    real_->Close(fd);
  }
  int Write(int fd, std::string_view text) override {
    if (int error = Before(Call::kWrite)) return error;
    // A closed standard stream is no stream: the real write says how it fails.
    if (fd < 0) return real_->Write(fd, text);
    (fd == STDERR_FILENO ? err : out).append(text);
    return 0;
  }

 private:
  // Makes the swap and the races due before this call; gives the error of a fault on it, or 0.
  int Before(Call call) {
    if (call == swap_before && swap && !swapped) {
      swapped = true;
      swap();
    }
    int count = ++calls_[call];
    for (const Race& race : races)
      if (race.call == call && race.count == count) race.make();
    for (const Fault& fault : faults)
      if (fault.call == call && fault.count == count) return fault.error;
    return 0;
  }

  // A name in a directory held open is a name in a private directory.
  static Call MoveCall(const voidsnip::NameAt& from, const voidsnip::NameAt& to, Call call) {
    bool from_private = from.Directory != AT_FDCWD;
    bool to_private = to.Directory != AT_FDCWD;
    if (!from_private && to_private) return Call::kMoveAside;
    if (from_private && !to_private) return Call::kMoveBack;
    return call;
  }

  void Moved(const voidsnip::NameAt& from, const voidsnip::NameAt& to) {
    Call move = MoveCall(from, to, Call::kNone);
    if (move == Call::kMoveAside) moved_aside.push_back(PathOf(to));
    if (move == Call::kMoveBack) moved_back.push_back(PathOf(from));
  }

  std::string PathOf(const voidsnip::NameAt& name) const {
    auto found = directories_.find(name.Directory);
    return found == directories_.end() ? name.Name : found->second + "/" + name.Name;
  }

  voidsnip::NameAt Real(const voidsnip::NameAt& name) const {
    return name.Directory == AT_FDCWD ? voidsnip::NameAt{AT_FDCWD, Path(name.Name)} : name;
  }

  std::string Found(const voidsnip::NameAt& name) const {
    struct stat status {};
    if (lstat(PathOf(name).c_str(), &status) != 0) return "nothing";
    return reserved_.count(status.st_ino) != 0 ? "the reservation" : "a file of another";
  }

  std::string Path(const std::string& name) const { return name == device_at ? "/dev/null" : name; }

  int Opened(int error, int fd) {
    if (error != 0) return error;
    writable_.insert(fd);
    opened_for_writing.push_back(Describe(fd));
    return 0;
  }

  std::string Describe(int fd) const {
    struct stat status {};
    if (fstat(fd, &status) != 0) return "unknown";
    if (S_ISREG(status.st_mode))
      return status.st_dev == looked_at_.st_dev && status.st_ino == looked_at_.st_ino
                 ? "the file looked at"
                 : "another regular file";
    if (S_ISCHR(status.st_mode)) return "a device";
    if (S_ISFIFO(status.st_mode)) return "a FIFO";
    return "something else";
  }

  std::unique_ptr<voidsnip::FileOperations> real_ = voidsnip::MakePosixFileOperations();
  struct stat looked_at_ {};
  std::set<int> held_;
  std::set<int> writable_;
  std::set<ino_t> reserved_;
  std::map<int, std::string> directories_;  // the private directories held open
  std::map<Call, int> calls_;
  int measurements_ = 0;
};

// "voidsnip: runtime error N: WHAT: <the system's message>".
std::string Report(int error, const std::string& what) {
  return "voidsnip: runtime error " + std::to_string(error) + ": " + what + ": " +
         std::strerror(error) + "\n";
}

// Whether this build opens a path only (O_PATH with a way to reopen it), probed on name.
bool OpensPathsOnly(const std::string& name) {
  std::unique_ptr<voidsnip::FileOperations> files = voidsnip::MakePosixFileOperations();
  int fd = -1;
  if (files->OpenPath(name, fd) == ENOSYS) return false;
  if (fd >= 0) files->Close(fd);
  return true;
}

// A fresh directory holding the empty file "e"; the eraser is run on its full path.
class VoidsnipSeamTest : public testing::Test {
 protected:
  VoidsnipSeamTest() { MakeEmptyFile("e"); }

  std::string At(const std::string& name) const { return dir_.At(name); }
  void MakeEmptyFile(const std::string& name) const {
    int fd = open(At(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    close(fd);
  }
  void MakeFile(const std::string& name, const std::string& content) const {
    MakeEmptyFile(name);
    dir_.File(name, content);
  }
  void Rename(const std::string& from, const std::string& to) const {
    ASSERT_EQ(std::rename(At(from).c_str(), At(to).c_str()), 0) << std::strerror(errno);
  }
  // As an editor's save does: a new file, then renamed over "e".
  void RenameOverE(const std::string& content) const {
    MakeFile("new", content);
    Rename("new", "e");
  }
  int EraseE(ScriptedFiles& files) const {
    Strings args = {At("e")};
    return voidsnip::RunVoidsnip(args, files);
  }

  // The name as it is now: missing, a link, a FIFO, a directory or a file with its size.
  std::string What(const std::string& name) const {
    fs::file_status status = fs::symlink_status(At(name));
    if (!fs::exists(status)) return "missing";
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(At(name)).string();
    if (fs::is_fifo(status)) return "FIFO";
    if (fs::is_directory(status)) return "directory";
    return "file of " + std::to_string(fs::file_size(At(name))) + " bytes";
  }
  std::string WhatIsE() const { return What("e"); }

  // Each entry of the directory with what it is, and each entry of a private directory
  // below its name; a private directory shows as its prefix.
  Strings Listing() const {
    Strings listing;
    for (const std::string& name : dir_.Entries()) {
      if (name.rfind(kPrivatePrefix, 0) != 0) {
        listing.push_back(name + ": " + What(name));
        continue;
      }
      Strings inside = SortedEntries(At(name));
      if (inside.empty()) listing.push_back(std::string(kPrivatePrefix) + ": " + What(name));
      for (const std::string& entry : inside)
        listing.push_back(std::string(kPrivatePrefix) + "/" + entry + ": " +
                          What(name + "/" + entry));
    }
    return listing;
  }
  void Empty() const {
    for (const std::string& name : dir_.Entries()) fs::remove_all(At(name));
  }

  static constexpr const char* kPrivatePrefix = ".voidsnip-";

  TempDir dir_;
};

TEST_F(VoidsnipSeamTest, UntouchedEmptyFileIsErased) {
  for (const FileSystem& system : kSafeFileSystems) {
    SCOPED_TRACE(system.label);
    Empty();
    MakeEmptyFile("e");
    ScriptedFiles files(At("e"), system);
    EXPECT_EQ(EraseE(files), 0);
    EXPECT_EQ(WhatIsE(), "missing");
    EXPECT_EQ(files.out + files.err, "");
    EXPECT_EQ(files.opened_for_writing, Strings{"the file looked at"});
    EXPECT_EQ(files.StillOpen(), 0u);
    // Removed in a private directory beside it, never under its own name.
    ASSERT_EQ(files.private_directories.size(), 1u);
    const std::string& directory = files.private_directories.front();
    std::string prefix = At(kPrivatePrefix);
    ASSERT_EQ(directory.rfind(prefix, 0), 0u) << directory;
    std::string letters = directory.substr(prefix.size());
    EXPECT_EQ(letters.size(), 6u);
    EXPECT_EQ(
        letters.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
        std::string::npos);
    EXPECT_EQ(files.private_modes, std::vector<mode_t>{0700});
    EXPECT_EQ(files.moved_aside, Strings{directory + "/file"});
    EXPECT_EQ(files.erased, files.moved_aside);
    EXPECT_EQ(files.moved_back, Strings{});
    EXPECT_EQ(Listing(), Strings{});
  }
}

// Each way to move the file aside and back that a file system may offer. Where it has neither
// a rename that replaces nothing nor hard links, the file can't be moved aside with a way
// back: nothing is erased and the run says why; it never falls back to an unlink of the name
// after a check, which a rename over the name in between would turn into a lost file.
TEST_F(VoidsnipSeamTest, EachFileSystemsWayToMoveAsideAndBack) {
  struct MoveCase {
    FileSystem system;
    Strings replaced;  // what the renames that replace found
    int status;
    std::string report;
    Strings left;
  };
  const std::string refused =
      "moving the file aside to erase it: no way back that replaces nothing: making a hard link";
  const MoveCase cases[] = {
      {kBoth, {}, 0, "", {}},
      {{"rename without replacing, no hard links", 0, EPERM}, {}, 0, "", {}},
      {kOnlyLinks, {"the reservation"}, 0, "", {}},
      {{"a system without renameat2", ENOSYS, 0}, {"the reservation"}, 0, "", {}},
      {{"ENOTSUP from the rename", ENOTSUP, 0}, {"the reservation"}, 0, "", {}},
      {{"neither", EINVAL, EPERM}, {}, EPERM, Report(EPERM, refused), {"e: file of 0 bytes"}},
      {{"neither, links not supported", ENOSYS, EOPNOTSUPP},
       {},
       EOPNOTSUPP,
       Report(EOPNOTSUPP, refused),
       {"e: file of 0 bytes"}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.system.label);
    Empty();
    MakeEmptyFile("e");
    ScriptedFiles files(At("e"), c.system);
    EXPECT_EQ(EraseE(files), c.status);
    EXPECT_EQ(files.err, c.report);
    EXPECT_EQ(files.replaced, c.replaced);
    EXPECT_EQ(Listing(), c.left);
    EXPECT_EQ(files.erased, files.moved_aside);
    EXPECT_EQ(files.StillOpen(), 0u);
  }
}

// Another program renames files over the name, or writes to the file, at each step of the
// erase. A file that holds data is never removed; a file that can't go back under its name
// because the name was taken stays in the private directory, and the report says where.
TEST_F(VoidsnipSeamTest, RenamesAroundTheMoveAsideNeverEraseData) {
  // Made just before the count-th call of that kind; it may use the private name.
  struct Step {
    Call call;
    int count;
    std::function<void(const ScriptedFiles&)> make;
  };
  struct RaceCase {
    const char* label;
    std::vector<Step> steps;
    bool stays_aside;  // the run ends with the report of the name taken
    bool erased;       // the private name was removed
    Strings left;
  };
  auto data_over_e = [this](const ScriptedFiles&) { RenameOverE("0123456789"); };
  auto empty_over_e = [this](const ScriptedFiles&) { RenameOverE(""); };
  auto fill_moved = [](const ScriptedFiles& files) {
    std::ofstream(files.moved_aside.back(), std::ios::app) << 'x';
  };
  auto move_e_away = [this](const ScriptedFiles&) { Rename("e", "away"); };
  // The third name status is the check of the private name, the third size query its size.
  const RaceCase cases[] = {
      {"data over the name before the move aside",
       {{Call::kMoveAside, 1, data_over_e}},
       false,
       false,
       {"e: file of 10 bytes"}},
      {"data over the name after the move aside",
       {{Call::kNameStatus, 3, data_over_e}},
       false,
       true,
       {"e: file of 10 bytes"}},
      {"data over the name before the private name is removed",
       {{Call::kErase, 1, data_over_e}},
       false,
       true,
       {"e: file of 10 bytes"}},
      {"the moved file filled before its check",
       {{Call::kFileStatus, 3, fill_moved}},
       false,
       false,
       {"e: file of 1 bytes"}},
      {"data over the name, then the name taken before the move back",
       {{Call::kMoveAside, 1, data_over_e}, {Call::kMoveBack, 1, empty_over_e}},
       true,
       false,
       {".voidsnip-/file: file of 10 bytes", "e: file of 0 bytes"}},
      {"the moved file filled, then data over the name before the move back",
       {{Call::kFileStatus, 3, fill_moved}, {Call::kMoveBack, 1, data_over_e}},
       true,
       false,
       {".voidsnip-/file: file of 1 bytes", "e: file of 10 bytes"}},
      {"the name moved away before the move aside",
       {{Call::kMoveAside, 1, move_e_away}},
       false,
       false,
       {"away: file of 0 bytes"}},
  };
  for (const FileSystem& system : kSafeFileSystems) {
    for (const RaceCase& c : cases) {
      SCOPED_TRACE(std::string(system.label) + ": " + c.label);
      Empty();
      MakeEmptyFile("e");
      ScriptedFiles files(At("e"), system);
      for (const Step& step : c.steps)
        files.races.push_back({step.call, step.count, [&files, &step] { step.make(files); }});

      int status = EraseE(files);

      EXPECT_EQ(Listing(), c.left);
      EXPECT_EQ(files.erased, c.erased ? files.moved_aside : Strings{});
      EXPECT_EQ(files.out, "");
      EXPECT_EQ(files.StillOpen(), 0u);
      if (!c.stays_aside) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(files.err, "");
        continue;
      }
      EXPECT_EQ(status, EEXIST);
      ASSERT_EQ(files.moved_aside.size(), 1u);
      EXPECT_EQ(files.err, Report(EEXIST, "the file stays as " + files.moved_aside.front() +
                                              ": moving it back to " + At("e")));
    }
  }
}

// What takes the name's place after the first look at it. The device is /dev/null, which the
// name stands for to the eraser alone: "e" itself stays on disk.
enum class Swap { kDevice, kFifo, kOtherFile, kLink };

struct SwapCase {
  const char* name;
  Swap swap;
  const char* left;  // what "e" is afterwards
};

// What may be opened for reading and writing on the way.
enum class Opened { kNothing, kOnlyTheFileLookedAt, kWhateverTookTheName };

// Where the swap comes, and which way the eraser has to open the file.
struct RouteCase {
  const char* name;
  Call swap_before;
  std::vector<Fault> faults;
  Opened opened;
  bool path_only = false;  // the way holds the name as a path first
};

void PrintTo(const SwapCase& c, std::ostream* os) {
  *os << c.name;
}
void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << c.name;
}

using SwapParam = std::tuple<SwapCase, RouteCase>;

class VoidsnipSwapTest : public VoidsnipSeamTest, public testing::WithParamInterface<SwapParam> {
 protected:
  void MakeSwap(Swap swap, ScriptedFiles& files) const {
    switch (swap) {
      case Swap::kDevice:
        files.device_at = At("e");
        break;
      case Swap::kFifo:
        ASSERT_EQ(mkfifo(At("fifo").c_str(), 0644), 0);
        Rename("fifo", "e");
        break;
      case Swap::kOtherFile:
        MakeEmptyFile("other");
        Rename("other", "e");
        break;
      case Swap::kLink:
        Rename("e", "moved");
        ASSERT_EQ(symlink("moved", At("e").c_str()), 0);
        break;
    }
  }
};

TEST_P(VoidsnipSwapTest, NameSwappedAfterTheLookIsLeftAlone) {
  // Not a structured binding: a lambda can't capture one before C++20 compilers caught up.
  const SwapCase& swap = std::get<0>(GetParam());
  const RouteCase& route = std::get<1>(GetParam());
  if (route.path_only && !OpensPathsOnly(At("e")))
    GTEST_SKIP() << "this build has no path-only open (O_PATH) with a way to reopen it";
  ScriptedFiles files(At("e"));
  files.swap_before = route.swap_before;
  files.swap = [this, &files, &kind = swap.swap] { MakeSwap(kind, files); };
  files.faults = route.faults;

  EXPECT_EQ(EraseE(files), 0);

  ASSERT_TRUE(files.swapped);
  EXPECT_EQ(files.erased, Strings{});
  EXPECT_EQ(WhatIsE(), swap.left);
  EXPECT_EQ(files.out + files.err, "");
  EXPECT_EQ(files.StillOpen(), 0u);
  switch (route.opened) {
    case Opened::kNothing:
      EXPECT_EQ(files.opened_for_writing, Strings{});
      break;
    case Opened::kOnlyTheFileLookedAt:
      EXPECT_EQ(files.opened_for_writing, Strings{"the file looked at"});
      break;
    case Opened::kWhateverTookTheName:
      break;
  }
}

const SwapCase kSwaps[] = {
    {"device", Swap::kDevice, "file of 0 bytes"},
    {"fifo", Swap::kFifo, "FIFO"},
    {"other_empty_file", Swap::kOtherFile, "file of 0 bytes"},
    {"link_to_the_file_moved", Swap::kLink, "link to moved"},
};

// Without O_PATH or /proc the name itself is opened, and whatever took it may be opened too:
// the check of the open file leaves it.
const RouteCase kRoutes[] = {
    {"before_the_path_open", Call::kOpenPath, {}, Opened::kNothing, true},
    {"between_the_path_open_and_the_reopen", Call::kReopen, {}, Opened::kOnlyTheFileLookedAt, true},
    {"without_o_path", Call::kOpen, {{Call::kOpenPath, 1, ENOSYS}}, Opened::kWhateverTookTheName},
    {"without_proc", Call::kOpen, {{Call::kReopen, 1, ENOENT}}, Opened::kWhateverTookTheName},
};

std::string SwapRowName(const testing::TestParamInfo<SwapParam>& row) {
  return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
}

INSTANTIATE_TEST_SUITE_P(Swaps, VoidsnipSwapTest,
                         testing::Combine(testing::ValuesIn(kSwaps), testing::ValuesIn(kRoutes)),
                         SwapRowName);

// A refused open on the way leaves the file without a word; a system without O_PATH or /proc
// opens the name itself and still erases.
TEST_F(VoidsnipSeamTest, EachWayToTheOpenFile) {
  struct OpenCase {
    const char* label;
    std::vector<Fault> faults;
    const char* left;
    Strings opened;
    bool path_only = false;  // the way holds the name as a path first
  };
  const OpenCase cases[] = {
      {"path open refused", {{Call::kOpenPath, 1, EACCES}}, "file of 0 bytes", {}},
      {"status of the path refused", {{Call::kPathStatus, 1, EIO}}, "file of 0 bytes", {}, true},
      {"reopen refused", {{Call::kReopen, 1, EACCES}}, "file of 0 bytes", {}, true},
      {"no O_PATH", {{Call::kOpenPath, 1, ENOSYS}}, "missing", {"the file looked at"}},
      {"no /proc", {{Call::kReopen, 1, ENOENT}}, "missing", {"the file looked at"}},
      {"no /proc and the name refused",
       {{Call::kReopen, 1, ENOENT}, {Call::kOpen, 1, EACCES}},
       "file of 0 bytes",
       {}},
  };
  bool path_only = OpensPathsOnly(At("e"));
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.path_only && !path_only) continue;  // no such way in this build
    fs::remove_all(At("e"));
    MakeEmptyFile("e");
    ScriptedFiles files(At("e"));
    files.faults = c.faults;
    EXPECT_EQ(EraseE(files), 0);
    EXPECT_EQ(WhatIsE(), c.left);
    EXPECT_EQ(files.opened_for_writing, c.opened);
    EXPECT_EQ(files.out + files.err, "");
    EXPECT_EQ(files.StillOpen(), 0u);
  }
}

// Each change comes between the measurement and the erase; each leaves a name that an erase
// without the last check would remove.
TEST_F(VoidsnipSeamTest, FileChangedAfterTheMeasurementIsKept) {
  struct Change {
    const char* label;
    std::function<void(int fd)> make;
    const char* left;
  };
  const Change changes[] = {
      {"replaced by another empty file",
       [this](int) {
         MakeEmptyFile("other");
         Rename("other", "e");
       },
       "file of 0 bytes"},
      {"filled with a byte", [](int fd) { ASSERT_EQ(write(fd, "x", 1), 1); }, "file of 1 bytes"},
      {"moved and linked to from its old name",
       [this](int) {
         Rename("e", "moved");
         ASSERT_EQ(symlink("moved", At("e").c_str()), 0);
       },
       "link to moved"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.label);
    fs::remove_all(At("e"));
    fs::remove_all(At("moved"));
    MakeEmptyFile("e");
    ScriptedFiles files(At("e"));
    files.after_measurement = [&](int fd) { change.make(fd); };
    EXPECT_EQ(EraseE(files), 0);
    EXPECT_EQ(WhatIsE(), change.left);
    EXPECT_EQ(files.out + files.err, "");
  }
}

TEST_F(VoidsnipSeamTest, FailingCallGivesTheReportAndItsErrorAsStatus) {
  struct Failure {
    const char* label;
    Strings args;
    Fault fault;
    const char* what;
    const FileSystem* only = nullptr;  // the one file system where the call is made
  };
  const Failure failures[] = {
      {"size query", {At("e")}, {Call::kFileStatus, 1, EIO}, "reading the size of the file"},
      {"size query before the erase",
       {At("e")},
       {Call::kFileStatus, 2, ESTALE},
       "reading the size of the file"},
      {"size query of the file moved aside",
       {At("e")},
       {Call::kFileStatus, 3, EIO},
       "reading the size of the file"},
      {"private directory",
       {At("e")},
       {Call::kMakeDirectory, 1, EACCES},
       "making a private directory to erase the file in"},
      {"reservation",
       {At("e")},
       {Call::kReserve, 1, EDQUOT},
       "moving the file aside to erase it",
       &kOnlyLinks},
      {"move aside", {At("e")}, {Call::kMoveAside, 1, EACCES}, "moving the file aside to erase it"},
      {"erase", {At("e")}, {Call::kErase, 1, EPERM}, "erasing the file"},
      {"usage text", {"?"}, {Call::kWrite, 1, ENOSPC}, "writing the usage text"},
      {"version", {"--version"}, {Call::kWrite, 1, EIO}, "writing the version"},
  };
  for (const FileSystem& system : kSafeFileSystems) {
    for (const Failure& failure : failures) {
      if (failure.only != nullptr && failure.only != &system) continue;
      SCOPED_TRACE(std::string(system.label) + ": " + failure.label);
      ScriptedFiles files(At("e"), system);
      files.faults = {failure.fault};
      EXPECT_EQ(voidsnip::RunVoidsnip(failure.args, files), failure.fault.error);
      EXPECT_EQ(files.err, Report(failure.fault.error, failure.what));
      EXPECT_EQ(files.out, "");
      EXPECT_EQ(Listing(), Strings{"e: file of 0 bytes"});
      EXPECT_EQ(files.StillOpen(), 0u);
    }
  }
}

// A failure that leaves something in the private directory names where it is.
TEST_F(VoidsnipSeamTest, FailureAfterTheMoveNamesWhatStaysInThePrivateDirectory) {
  struct LeftCase {
    const char* label;
    FileSystem system;
    std::vector<Fault> faults;
    std::function<void(ScriptedFiles&)> race;
    int error;
    std::function<std::string(const std::string& directory)> what;
    Strings left;
  };
  auto fill_e = [](ScriptedFiles& files) {
    files.races.push_back(
        {Call::kFileStatus, 3, [&files] { std::ofstream(files.moved_aside.back()) << 'x'; }});
  };
  const LeftCase cases[] = {
      {"the private directory not removed after the erase",
       kBoth,
       {{Call::kRemoveDirectory, 1, EBUSY}},
       nullptr,
       EBUSY,
       [](const std::string& directory) { return "removing the private directory " + directory; },
       {".voidsnip-: directory"}},
      {"the private name not removed after the link back",
       kOnlyLinks,
       {{Call::kErase, 1, EIO}},
       fill_e,
       EIO,
       [this](const std::string& directory) {
         return "the file is back as " + At("e") + " and stays as " + directory +
                "/file too: removing that name";
       },
       {".voidsnip-/file: file of 1 bytes", "e: file of 1 bytes"}},
      {"the move back refused",
       kBoth,
       {{Call::kMoveBack, 1, EACCES}},
       fill_e,
       EACCES,
       [this](const std::string& directory) {
         return "the file stays as " + directory + "/file: moving it back to " + At("e");
       },
       {".voidsnip-/file: file of 1 bytes"}},
  };
  for (const LeftCase& c : cases) {
    SCOPED_TRACE(c.label);
    Empty();
    MakeEmptyFile("e");
    ScriptedFiles files(At("e"), c.system);
    files.faults = c.faults;
    if (c.race) c.race(files);
    EXPECT_EQ(EraseE(files), c.error);
    ASSERT_EQ(files.private_directories.size(), 1u);
    EXPECT_EQ(files.err, Report(c.error, c.what(files.private_directories.front())));
    EXPECT_EQ(Listing(), c.left);
    EXPECT_EQ(files.StillOpen(), 0u);
  }
}

// Where the directory is writable by others, another user can rename the private directory
// and put one of their own with a data file in its place, at any step: nothing is done in
// theirs, since the private directory is held open; its name can't be removed after.
TEST_F(VoidsnipSeamTest, PrivateDirectoryReplacedByAnothersIsNeverActedIn) {
  struct Step {
    Call call;
    int count;
    const char* label;
  };
  // The third name status is the check in the private directory.
  const Step steps[] = {{Call::kMoveAside, 1, "before the move aside"},
                        {Call::kNameStatus, 3, "before the check"},
                        {Call::kErase, 1, "before the removal"}};
  for (const FileSystem& system : kSafeFileSystems) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(system.label) + ": " + step.label);
      Empty();
      MakeEmptyFile("e");
      ScriptedFiles files(At("e"), system);
      auto take_over = [this, &files] {
        const std::string& directory = files.private_directories.front();
        ASSERT_EQ(std::rename(directory.c_str(), At("gone").c_str()), 0);
        ASSERT_EQ(mkdir(directory.c_str(), 0777), 0);
        std::ofstream(directory + "/file") << "0123456789";
      };
      files.races = {{step.call, step.count, take_over}};

      EXPECT_EQ(EraseE(files), ENOTEMPTY);

      ASSERT_EQ(files.private_directories.size(), 1u);
      EXPECT_EQ(files.err, Report(ENOTEMPTY, "removing the private directory " +
                                                 files.private_directories.front()));
      EXPECT_EQ(Listing(), (Strings{".voidsnip-/file: file of 10 bytes", "gone: directory"}));
      EXPECT_EQ(files.StillOpen(), 0u);
    }
  }
}

// A standard output closed at the start is no place for the usage text or the version.
TEST_F(VoidsnipSeamTest, ClosedStandardOutputFailsWithBadDescriptor) {
  for (const Strings& args : {Strings{}, Strings{"?"}, Strings{"--help"}, Strings{"--version"}}) {
    SCOPED_TRACE(args.empty() ? "no argument" : args.front());
    ScriptedFiles files(At("e"));
    EXPECT_EQ(voidsnip::RunVoidsnip(args, files, -1), EBADF);
    bool version = !args.empty() && args.front() == "--version";
    EXPECT_EQ(files.err, Report(EBADF, version ? "writing the version" : "writing the usage text"));
    EXPECT_EQ(files.out, "");
  }
}

// The real calls, against a temporary directory: the moves that must replace nothing don't.
TEST(VoidsnipPosixFiles, MovesThatMustNotReplaceDoNot) {
  TempDir dir;
  std::unique_ptr<voidsnip::FileOperations> files = voidsnip::MakePosixFileOperations();
  auto at = [&dir](const char* name) { return voidsnip::NameAt{AT_FDCWD, dir.At(name)}; };
  dir.File("e", "first");
  dir.File("taken", "second");
  EXPECT_EQ(files->Link(at("e"), at("taken")), EEXIST);
  EXPECT_EQ(files->Reserve(at("taken")), EEXIST);
  EXPECT_EQ(dir.Read("taken"), "second");
  int error = files->RenameWithoutReplacing(at("e"), at("taken"));
  if (error == ENOSYS || error == EINVAL) {
    // Where there is none, it must say so, not rename.
    EXPECT_EQ(dir.Read("e"), "first");
  } else {
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(dir.Read("taken"), "second");
    EXPECT_EQ(files->RenameWithoutReplacing(at("e"), at("free")), 0);
    EXPECT_EQ(dir.Read("free"), "first");
    EXPECT_EQ(files->RenameWithoutReplacing(at("free"), at("e")), 0);
  }
  EXPECT_EQ(files->Rename(at("e"), at("taken")), 0);
  EXPECT_EQ(dir.Read("taken"), "first");
  EXPECT_EQ(dir.Entries(), Strings{"taken"});
  EXPECT_EQ(files->Rename(at("missing"), at("e")), ENOENT);
}

// The private directory is the owner's alone whatever the umask, and a name in it stays in
// it when the directory is renamed and another put in its place, as another user could in a
// directory that all may write.
TEST(VoidsnipPosixFiles, PrivateDirectoryIsTheOwnersAloneAndHeldOpen) {
  TempDir dir;
  std::unique_ptr<voidsnip::FileOperations> files = voidsnip::MakePosixFileOperations();
  for (mode_t mask : {mode_t{0022}, mode_t{0077}, mode_t{0777}}) {
    SCOPED_TRACE(mask);
    mode_t before = umask(mask);
    std::string path;
    int fd = -1;
    int error = files->MakePrivateDirectory(dir.At(".voidsnip-"), path, fd);
    umask(before);
    ASSERT_EQ(error, 0) << std::strerror(error);
    EXPECT_EQ(path.rfind(dir.At(".voidsnip-"), 0), 0u) << path;
    struct stat status {};
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    ASSERT_EQ(std::rename(path.c_str(), dir.At("renamed").c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
    EXPECT_EQ(files->Reserve({fd, "file"}), 0);
    EXPECT_EQ(SortedEntries(dir.At("renamed")), Strings{"file"});
    EXPECT_EQ(SortedEntries(path), Strings{});
    EXPECT_EQ(files->Erase({fd, "file"}), 0);
    files->Close(fd);
    EXPECT_EQ(files->RemoveDirectory(path), 0);
    EXPECT_EQ(files->RemoveDirectory(dir.At("renamed")), 0);
  }
  EXPECT_EQ(dir.Entries(), Strings{});
}

// An exit status is one byte: an error number that would end as 0 must not read as success.
TEST(VoidsnipRuntimeReport, StatusIsNeverZero) {
  EXPECT_EQ(RuntimeErrorStatus(ENOSPC), ENOSPC);
  EXPECT_EQ(RuntimeErrorStatus(0), EIO);
  EXPECT_EQ(RuntimeErrorStatus(256), EIO);
}

TEST(VoidsnipRuntimeReport, OutOfMemoryEndsWithItsReportAndTwelve) {
  EXPECT_EXIT(EndRunOutOfMemory("voidsnip"), testing::ExitedWithCode(ENOMEM),
              "^" + Report(ENOMEM, "allocating memory") + "$");
}

struct LineEndCase {
  const char* name;
  const char* value;  // null: not set
  LineEndSetting setting;
};

void PrintTo(const LineEndCase& c, std::ostream* os) {
  *os << c.name;
}

class VoidsnipLineEnd : public testing::TestWithParam<LineEndCase> {};

TEST_P(VoidsnipLineEnd, OnlyExactlyLfOrCrlfSetsOneEndForEveryPlace) {
  EXPECT_EQ(LineEndSettingFor(GetParam().value), GetParam().setting);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, VoidsnipLineEnd,
    testing::Values(LineEndCase{"not_set", nullptr, LineEndSetting::ByPlace},
                    LineEndCase{"lf", "lf", LineEndSetting::Lf},
                    LineEndCase{"empty", "", LineEndSetting::ByPlace},
                    LineEndCase{"capital_lf", "LF", LineEndSetting::ByPlace},
                    LineEndCase{"lf_and_a_blank", "lf ", LineEndSetting::ByPlace},
                    LineEndCase{"crlf", "crlf", LineEndSetting::CrLf},
                    LineEndCase{"capital_crlf", "CRLF", LineEndSetting::ByPlace}),
    [](const testing::TestParamInfo<LineEndCase>& row) { return std::string(row.param.name); });

}  // namespace
