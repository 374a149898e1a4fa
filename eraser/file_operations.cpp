#include "eraser/file_operations.h"

#include "base/write_all.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace voidsnip {
namespace {

// O_NONBLOCK: a FIFO with no writer, or a line waiting for carrier, must not hang the open.
constexpr int kReadWrite = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// A private name that someone else's file holds already is tried again with another.
constexpr int kPrivateNameTries = 8;
constexpr std::size_t kPrivateNameLetters = 12;

// Random letters, so that no other program picks or guesses the name; where the kernel has no
// random bytes to give, the clock and the process id still make it new.
std::string RandomLetters() {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kPrivateNameLetters] = {};
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                        (static_cast<unsigned long>(getpid()) << 20) ^
                        static_cast<unsigned long>(now.tv_sec);
    for (unsigned char& byte : bytes) {
      mix = mix * 6364136223846793005UL + 1442695040888963407UL;
      byte = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string letters;
  for (unsigned char byte : bytes) letters += kLetters[byte % kLetters.size()];
  return letters;
}

// In the directory of name, so that the move is a rename within one file system.
std::string PrivateNameBeside(const std::string& name) {
  std::string::size_type slash = name.rfind('/');
  std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  return directory + ".voidsnip-" + RandomLetters();
}

int MoveWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
#else
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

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

  int MoveAside(const std::string& name, std::string& private_name) override {
    int error = EEXIST;
    for (int tried = 0; tried < kPrivateNameTries && error == EEXIST; ++tried) {
      private_name = PrivateNameBeside(name);
      error = MoveWithoutReplacing(name, private_name);
    }
    return error;
  }

  int MoveBack(const std::string& private_name, const std::string& name) override {
    return MoveWithoutReplacing(private_name, name);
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
