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
// reading and writing, kNameStatus that of a name.
enum class Call {
  kNone,
  kOpenPath,
  kReopen,
  kOpen,
  kPathStatus,
  kFileStatus,
  kNameStatus,
  kErase,
  kMoveAside,
  kMoveBack,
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

// The real operations, with standard output and error kept in strings. It records what each
// open for reading and writing gave, every erase and move asked for and the descriptors still
// open; it can make a swap just before the first call of one kind, a change after the first
// size query of the opened file, races before chosen calls, and chosen calls fail.
class ScriptedFiles final : public voidsnip::FileOperations {
 public:
  // looked_at: the name whose file counts as "the file looked at" in opened_for_writing.
  explicit ScriptedFiles(const std::string& looked_at) { lstat(looked_at.c_str(), &looked_at_); }

  Call swap_before = Call::kNone;
  std::function<void()> swap;
  bool swapped = false;
  std::function<void(int fd)> after_measurement;
  std::vector<Fault> faults;
  std::vector<Race> races;
  std::string device_at;  // a name that stands for /dev/null from now on
  Strings opened_for_writing;
  Strings erased;
  Strings moved_aside;  // the private names, one a move
  Strings moved_back;   // the private names moved back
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
  int NameStatus(const std::string& name, struct stat& status) override {
    if (int error = Before(Call::kNameStatus)) return error;
    return real_->NameStatus(Path(name), status);
  }
  int Erase(const std::string& name) override {
    if (int error = Before(Call::kErase)) return error;
    erased.push_back(name);
    // The /dev/null that stands in for a name is never removed for real.
    return name == device_at ? 0 : real_->Erase(name);
  }
  int MoveAside(const std::string& name, std::string& private_name) override {
    if (int error = Before(Call::kMoveAside)) return error;
    int error = real_->MoveAside(name, private_name);
    if (error == 0) moved_aside.push_back(private_name);
    return error;
  }
  int MoveBack(const std::string& private_name, const std::string& name) override {
    if (int error = Before(Call::kMoveBack)) return error;
    int error = real_->MoveBack(private_name, name);
    if (error == 0) moved_back.push_back(private_name);
    return error;
  }
  void Close(int fd) override {
    held_.erase(fd);
    writable_.erase(fd);
    real_->Close(fd);
  }
  int Write(int fd, std::string_view text) override {
    if (int error = Before(Call::kWrite)) return error;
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
  std::map<Call, int> calls_;
  int measurements_ = 0;
};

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

  // The name as it is now: missing, a link, a FIFO or a file with its size.
  std::string What(const std::string& name) const {
    fs::file_status status = fs::symlink_status(At(name));
    if (!fs::exists(status)) return "missing";
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(At(name)).string();
    if (fs::is_fifo(status)) return "FIFO";
    return "file of " + std::to_string(fs::file_size(At(name))) + " bytes";
  }
  std::string WhatIsE() const { return What("e"); }

  // Each entry of the directory with what it is; a private name shows as its prefix.
  Strings Listing() const {
    Strings listing;
    for (const std::string& name : dir_.Entries()) {
      bool is_private = name.rfind(kPrivatePrefix, 0) == 0;
      listing.push_back((is_private ? kPrivatePrefix : name) + ": " + What(name));
    }
    return listing;
  }

  static constexpr const char* kPrivatePrefix = ".voidsnip-";

  TempDir dir_;
};

TEST_F(VoidsnipSeamTest, UntouchedEmptyFileIsErased) {
  ScriptedFiles files(At("e"));
  EXPECT_EQ(EraseE(files), 0);
  EXPECT_EQ(WhatIsE(), "missing");
  EXPECT_EQ(files.out + files.err, "");
  EXPECT_EQ(files.opened_for_writing, Strings{"the file looked at"});
  EXPECT_EQ(files.StillOpen(), 0u);
  // Removed under a private name beside it, never under its own.
  ASSERT_EQ(files.moved_aside.size(), 1u);
  EXPECT_EQ(files.erased, files.moved_aside);
  EXPECT_EQ(files.moved_back, Strings{});
  const std::string& private_name = files.moved_aside.front();
  std::string prefix = At(kPrivatePrefix);
  ASSERT_EQ(private_name.rfind(prefix, 0), 0u) << private_name;
  std::string letters = private_name.substr(prefix.size());
  EXPECT_EQ(letters.size(), 12u);
  EXPECT_EQ(letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
  EXPECT_EQ(Listing(), Strings{});
}

// Another program renames files over the name, or writes to the file, at each step of the
// erase. A file that holds data is never removed; a file that can't go back under its name
// because the name was taken stays under the private name, and the report says which.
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
       {".voidsnip-: file of 10 bytes", "e: file of 0 bytes"}},
      {"the moved file filled, then data over the name before the move back",
       {{Call::kFileStatus, 3, fill_moved}, {Call::kMoveBack, 1, data_over_e}},
       true,
       false,
       {".voidsnip-: file of 1 bytes", "e: file of 10 bytes"}},
      {"the name moved away before the move aside",
       {{Call::kMoveAside, 1, move_e_away}},
       false,
       false,
       {"away: file of 0 bytes"}},
  };
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::string& name : dir_.Entries()) fs::remove(At(name));
    MakeEmptyFile("e");
    ScriptedFiles files(At("e"));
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
    EXPECT_EQ(files.err, "voidsnip: runtime error 17: the file stays as " +
                             files.moved_aside.front() + ": moving it back to " + At("e") +
                             ": File exists\n");
  }
}

// Where no name can be moved without replacing, the check just before is the last word, and
// the name itself is removed.
TEST_F(VoidsnipSeamTest, WithoutMovesThatReplaceNothingTheNameItselfIsErased) {
  for (int unsupported : {ENOSYS, EINVAL}) {
    SCOPED_TRACE(unsupported);
    if (!dir_.Exists("e")) MakeEmptyFile("e");
    ScriptedFiles files(At("e"));
    files.faults = {{Call::kMoveAside, 1, unsupported}};
    EXPECT_EQ(EraseE(files), 0);
    EXPECT_EQ(files.erased, Strings{At("e")});
    EXPECT_EQ(Listing(), Strings{});
    EXPECT_EQ(files.out + files.err, "");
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
  const auto& [swap, route] = GetParam();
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
    {"before_the_path_open", Call::kOpenPath, {}, Opened::kNothing},
    {"between_the_path_open_and_the_reopen", Call::kReopen, {}, Opened::kOnlyTheFileLookedAt},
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
  };
  const OpenCase cases[] = {
      {"path open refused", {{Call::kOpenPath, 1, EACCES}}, "file of 0 bytes", {}},
      {"status of the path refused", {{Call::kPathStatus, 1, EIO}}, "file of 0 bytes", {}},
      {"reopen refused", {{Call::kReopen, 1, EACCES}}, "file of 0 bytes", {}},
      {"no O_PATH", {{Call::kOpenPath, 1, ENOSYS}}, "missing", {"the file looked at"}},
      {"no /proc", {{Call::kReopen, 1, ENOENT}}, "missing", {"the file looked at"}},
      {"no /proc and the name refused",
       {{Call::kReopen, 1, ENOENT}, {Call::kOpen, 1, EACCES}},
       "file of 0 bytes",
       {}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.label);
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
    const char* report;
  };
  const Failure failures[] = {
      {"size query",
       {At("e")},
       {Call::kFileStatus, 1, EIO},
       "voidsnip: runtime error 5: reading the size of the file: Input/output error\n"},
      {"size query before the erase",
       {At("e")},
       {Call::kFileStatus, 2, ESTALE},
       "voidsnip: runtime error 116: reading the size of the file: Stale file handle\n"},
      {"size query of the file moved aside",
       {At("e")},
       {Call::kFileStatus, 3, EIO},
       "voidsnip: runtime error 5: reading the size of the file: Input/output error\n"},
      {"move aside",
       {At("e")},
       {Call::kMoveAside, 1, EACCES},
       "voidsnip: runtime error 13: moving the file aside to erase it: Permission denied\n"},
      {"erase",
       {At("e")},
       {Call::kErase, 1, EPERM},
       "voidsnip: runtime error 1: erasing the file: Operation not permitted\n"},
      {"usage text",
       {"?"},
       {Call::kWrite, 1, ENOSPC},
       "voidsnip: runtime error 28: writing the usage text: No space left on device\n"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.label);
    ScriptedFiles files(At("e"));
    files.faults = {failure.fault};
    EXPECT_EQ(voidsnip::RunVoidsnip(failure.args, files), failure.fault.error);
    EXPECT_EQ(files.err, failure.report);
    EXPECT_EQ(files.out, "");
    EXPECT_EQ(Listing(), Strings{"e: file of 0 bytes"});
    EXPECT_EQ(files.StillOpen(), 0u);
  }
}

// The real moves, against a temporary directory: neither replaces a file.
TEST(VoidsnipPosixFiles, MovesAsideAndBackReplaceNothing) {
  TempDir dir;
  std::unique_ptr<voidsnip::FileOperations> files = voidsnip::MakePosixFileOperations();
  std::string e = dir.File("e", "first");
  std::string private_name;
  ASSERT_EQ(files->MoveAside(e, private_name), 0) << std::strerror(errno);
  EXPECT_EQ(private_name.rfind(dir.At(".voidsnip-"), 0), 0u) << private_name;
  EXPECT_EQ(dir.Entries().size(), 1u);

  dir.File("e", "second");
  EXPECT_EQ(files->MoveBack(private_name, e), EEXIST);
  EXPECT_EQ(dir.Read("e"), "second");
  EXPECT_EQ(dir.Entries().size(), 2u);

  fs::remove(e);
  EXPECT_EQ(files->MoveBack(private_name, e), 0);
  EXPECT_EQ(dir.Read("e"), "first");
  EXPECT_EQ(dir.Entries(), Strings{"e"});
  EXPECT_EQ(files->MoveAside(dir.At("missing"), private_name), ENOENT);
}

// An exit status is one byte: an error number that would end as 0 must not read as success.
TEST(VoidsnipRuntimeReport, StatusIsNeverZero) {
  EXPECT_EQ(RuntimeErrorStatus(ENOSPC), ENOSPC);
  EXPECT_EQ(RuntimeErrorStatus(0), EIO);
  EXPECT_EQ(RuntimeErrorStatus(256), EIO);
}

TEST(VoidsnipRuntimeReport, OutOfMemoryEndsWithItsReportAndTwelve) {
  EXPECT_EXIT(EndRunOutOfMemory("voidsnip"), testing::ExitedWithCode(12),
              "^voidsnip: runtime error 12: allocating memory: Cannot allocate memory\n$");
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
