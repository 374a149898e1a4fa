// The eraser through its file-operations seam: the file changed between the measurement and
// the erase, and failing system calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eraser/file_operations.h"
#include "eraser/runtime_report.h"
#include "eraser/voidsnip.h"

namespace {

namespace fs = std::filesystem;

enum class Call { kNone, kFileStatus, kErase, kWrite };

// The real operations, with standard output and error kept in strings, a hook run after the
// first size query, and one chosen call made to fail instead of being made.
class ScriptedFiles final : public voidsnip::FileOperations {
 public:
  std::function<void(int fd)> after_measurement;
  Call failing = Call::kNone;
  int failing_count = 1;  // the how-manyth call of that kind fails
  int failing_error = 0;
  std::string out;
  std::string err;

  int Open(const std::string& name, int& fd) override { return real_->Open(name, fd); }
  int FileStatus(int fd, struct stat& status) override {
    if (Fails(Call::kFileStatus)) return failing_error;
    int error = real_->FileStatus(fd, status);
    if (++measurements_ == 1 && after_measurement) after_measurement(fd);
    return error;
  }
  int NameStatus(const std::string& name, struct stat& status) override {
    return real_->NameStatus(name, status);
  }
  int Erase(const std::string& name) override {
    return Fails(Call::kErase) ? failing_error : real_->Erase(name);
  }
  void Close(int fd) override { real_->Close(fd); }
  int Write(int fd, std::string_view text) override {
    if (Fails(Call::kWrite)) return failing_error;
    (fd == STDERR_FILENO ? err : out).append(text);
    return 0;
  }

 private:
  bool Fails(Call call) { return call == failing && ++calls_ == failing_count; }

  std::unique_ptr<voidsnip::FileOperations> real_ = voidsnip::MakePosixFileOperations();
  int measurements_ = 0;
  int calls_ = 0;
};

// A fresh directory holding the empty file "e"; the eraser is run on its full path.
class VoidsnipSeamTest : public testing::Test {
 protected:
  VoidsnipSeamTest() {
    char pattern[] = "/tmp/voidsnip-unit-XXXXXX";
    dir_ = mkdtemp(pattern);
    MakeEmptyFile("e");
  }
  ~VoidsnipSeamTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string At(const std::string& name) const { return dir_ + "/" + name; }
  void MakeEmptyFile(const std::string& name) const {
    int fd = open(At(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    close(fd);
  }
  int EraseE(ScriptedFiles& files) const {
    std::vector<std::string> args = {At("e")};
    return voidsnip::RunVoidsnip(args, files);
  }

  // "e" as it is now: missing, a link, or a file with its size.
  std::string WhatIsE() const {
    fs::file_status status = fs::symlink_status(At("e"));
    if (!fs::exists(status)) return "missing";
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(At("e")).string();
    return "file of " + std::to_string(fs::file_size(At("e"))) + " bytes";
  }

  std::string dir_;
};

TEST_F(VoidsnipSeamTest, UntouchedEmptyFileIsErased) {
  ScriptedFiles files;
  EXPECT_EQ(EraseE(files), 0);
  EXPECT_EQ(WhatIsE(), "missing");
  EXPECT_EQ(files.out + files.err, "");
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
         ASSERT_EQ(std::rename(At("other").c_str(), At("e").c_str()), 0);
       },
       "file of 0 bytes"},
      {"filled with a byte", [](int fd) { ASSERT_EQ(write(fd, "x", 1), 1); }, "file of 1 bytes"},
      {"moved and linked to from its old name",
       [this](int) {
         ASSERT_EQ(std::rename(At("e").c_str(), At("moved").c_str()), 0);
         ASSERT_EQ(symlink("moved", At("e").c_str()), 0);
       },
       "link to moved"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.label);
    fs::remove_all(At("e"));
    fs::remove_all(At("moved"));
    MakeEmptyFile("e");
    ScriptedFiles files;
    files.after_measurement = [&](int fd) { change.make(fd); };
    EXPECT_EQ(EraseE(files), 0);
    EXPECT_EQ(WhatIsE(), change.left);
    EXPECT_EQ(files.out + files.err, "");
  }
}

std::string ReportLine(int error, const std::string& what) {
  return "voidsnip: runtime error " + std::to_string(error) + ": " + what + ": " +
         std::strerror(error) + "\n";
}

TEST_F(VoidsnipSeamTest, FailingCallGivesTheReportAndItsErrorAsStatus) {
  struct Failure {
    const char* label;
    std::vector<std::string> args;
    Call call;
    int count;
    int error;
    const char* what;
  };
  const Failure failures[] = {
      {"size query", {At("e")}, Call::kFileStatus, 1, EIO, "reading the size of the file"},
      {"size query before the erase",
       {At("e")},
       Call::kFileStatus,
       2,
       ESTALE,
       "reading the size of the file"},
      {"erase", {At("e")}, Call::kErase, 1, EPERM, "erasing the file"},
      {"usage text", {"?"}, Call::kWrite, 1, ENOSPC, "writing the usage text"},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.label);
    ScriptedFiles files;
    files.failing = failure.call;
    files.failing_count = failure.count;
    files.failing_error = failure.error;
    EXPECT_EQ(voidsnip::RunVoidsnip(failure.args, files), failure.error);
    EXPECT_EQ(files.err, ReportLine(failure.error, failure.what));
    EXPECT_EQ(files.out, "");
    EXPECT_EQ(WhatIsE(), "file of 0 bytes");
  }
}

// An exit status is one byte: an error number that would end as 0 must not read as success.
TEST(VoidsnipRuntimeReport, StatusIsNeverZero) {
  EXPECT_EQ(voidsnip::RuntimeErrorStatus(ENOSPC), ENOSPC);
  EXPECT_EQ(voidsnip::RuntimeErrorStatus(0), EIO);
  EXPECT_EQ(voidsnip::RuntimeErrorStatus(256), EIO);
}

}  // namespace
