#include "eraser/file_operations.h"

#include "base/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace voidsnip {
namespace {

// O_NONBLOCK: a FIFO with no writer, or a line waiting for carrier, must not hang the open.
constexpr int kReadWrite = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

struct PosixFileOperations final : FileOperations {
  int OpenPath(const std::string& name, int& fd) override {
#ifdef O_PATH
    fd = open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? errno : 0;
#else
    (void)name;
    fd = -1;
    return ENOSYS;
#endif
  }

  int ReopenForWriting(int path_fd, int& fd) override {
    // The entry is a link to the inode itself, not to a name: no O_NOFOLLOW here.
    std::string held = "/proc/self/fd/" + std::to_string(path_fd);
    fd = open(held.c_str(), kReadWrite);
    return fd < 0 ? errno : 0;
  }

  int Open(const std::string& name, int& fd) override {
    fd = open(name.c_str(), kReadWrite | O_NOFOLLOW);
    return fd < 0 ? errno : 0;
  }

  int FileStatus(int fd, struct stat& status) override {
    return fstat(fd, &status) == 0 ? 0 : errno;
  }

  int NameStatus(const std::string& name, struct stat& status) override {
    return lstat(name.c_str(), &status) == 0 ? 0 : errno;
  }

  int Erase(const std::string& name) override {
    return unlink(name.c_str()) == 0 ? 0 : errno;
  }

  void Close(int fd) override {
    close(fd);
  }

  int Write(int fd, std::string_view text) override {
    return WriteAll(fd, text);
  }
};

}  // namespace

std::unique_ptr<FileOperations> MakePosixFileOperations() {
  return std::make_unique<PosixFileOperations>();
}

}  // namespace voidsnip
