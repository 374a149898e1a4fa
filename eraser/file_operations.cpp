#include "eraser/file_operations.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/system_features.h"
#include "base/write_all.h"

#if !SKIMBLER_HAVE_RENAMEAT2 && SKIMBLER_HAVE_SYS_RENAMEAT2
#include <linux/fs.h>
#include <sys/syscall.h>
#endif

namespace voidsnip {
namespace {

// O_NONBLOCK: a FIFO with no writer, or a line waiting for carrier, must not hang the open.
constexpr int kReadWrite = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int Status(int result) {
  return result == 0 ? 0 : errno;
}

// A path-only descriptor is of use only where what it holds can be opened again.
int OpenPathOnly(const std::string& name, int& fd) {
#if SKIMBLER_HAVE_O_PATH && (SKIMBLER_HAVE_O_EMPTY_PATH || SKIMBLER_HAVE_PROC_FD)
  fd = open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  return fd < 0 ? errno : 0;
#else
  (void)name;
  fd = -1;
  return ENOSYS;
#endif
}

int Reopen(int path_fd, int& fd) {
#if SKIMBLER_HAVE_O_EMPTY_PATH
  fd = openat(path_fd, "", O_EMPTY_PATH | kReadWrite);
#elif SKIMBLER_HAVE_PROC_FD
  // The entry is a link to the inode itself, not to a name: no O_NOFOLLOW here.
  std::string held = "/proc/self/fd/" + std::to_string(path_fd);
  fd = open(held.c_str(), kReadWrite);
#else
  (void)path_fd;
  fd = -1;
  errno = ENOSYS;
#endif
  return fd < 0 ? errno : 0;
}

const char* Name(const NameAt& name) {
  return name.Name.c_str();
}

int RenameNoReplace(const NameAt& from, const NameAt& to) {
#if SKIMBLER_HAVE_RENAMEAT2
  return Status(renameat2(from.Directory, Name(from), to.Directory, Name(to), RENAME_NOREPLACE));
#elif SKIMBLER_HAVE_SYS_RENAMEAT2
  // The C library has no wrapper (musl); the kernel has the call.
  long result = syscall(SYS_renameat2, from.Directory, Name(from), to.Directory, Name(to),
                        static_cast<unsigned>(RENAME_NOREPLACE));
  return result == 0 ? 0 : errno;
#elif SKIMBLER_HAVE_RENAMEATX_NP
  // macOS: the same call, by the held directories too.
  return Status(renameatx_np(from.Directory, Name(from), to.Directory, Name(to), RENAME_EXCL));
#else
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

// The directory mkdtemp made, unless another user's took its name before the open: no other
// user can make one that is this user's. A umask may have taken the owner's own bits.
int HoldOwnDirectory(const std::string& path, int& fd) {
  fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status {};
  int error = fstat(fd, &status) != 0      ? errno
              : status.st_uid != geteuid() ? EEXIST
              : fchmod(fd, S_IRWXU) != 0   ? errno
                                           : 0;
  if (error == 0) return 0;
  close(fd);
  fd = -1;
  return error;
}

// mkdtemp changes the template in place: it needs a buffer it may write.
int MakeTemporaryDirectory(const std::string& prefix, std::string& path, int& fd) {
  std::string pattern = prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd = -1;
  if (mkdtemp(buffer.data()) == nullptr) return errno;
  path.assign(buffer.data());
  int error = HoldOwnDirectory(path, fd);
  // Only an empty directory goes: whoever's it is, nothing is lost.
  if (error != 0) rmdir(path.c_str());
  return error;
}

struct PosixFileOperations final : FileOperations {
  int OpenPath(const std::string& name, int& fd) override { return OpenPathOnly(name, fd); }

  int ReopenForWriting(int path_fd, int& fd) override { return Reopen(path_fd, fd); }

  int Open(const std::string& name, int& fd) override {
    fd = open(name.c_str(), kReadWrite | O_NOFOLLOW);
    return fd < 0 ? errno : 0;
  }

  int FileStatus(int fd, struct stat& status) override { return Status(fstat(fd, &status)); }

  int NameStatus(const NameAt& name, struct stat& status) override {
    return Status(fstatat(name.Directory, Name(name), &status, AT_SYMLINK_NOFOLLOW));
  }

  int Erase(const NameAt& name) override { return Status(unlinkat(name.Directory, Name(name), 0)); }

  int MakePrivateDirectory(const std::string& prefix, std::string& path, int& fd) override {
    return MakeTemporaryDirectory(prefix, path, fd);
  }

  int RemoveDirectory(const std::string& path) override { return Status(rmdir(path.c_str())); }

  int Reserve(const NameAt& name) override {
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    int fd = openat(name.Directory, Name(name), kCreate, S_IRUSR | S_IWUSR);
    if (fd < 0) return errno;
    close(fd);
    return 0;
  }

  int RenameWithoutReplacing(const NameAt& from, const NameAt& to) override {
    return RenameNoReplace(from, to);
  }

  int Rename(const NameAt& from, const NameAt& to) override {
    return Status(renameat(from.Directory, Name(from), to.Directory, Name(to)));
  }

  int Link(const NameAt& from, const NameAt& to) override {
    return Status(linkat(from.Directory, Name(from), to.Directory, Name(to), 0));
  }

  void Close(int fd) override { close(fd); }

  int Write(int fd, std::string_view text) override { return WriteAll(fd, text); }
};

}  // namespace

std::unique_ptr<FileOperations> MakePosixFileOperations() {
  return std::make_unique<PosixFileOperations>();
}

}  // namespace voidsnip
