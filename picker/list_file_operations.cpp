/*
 * Carries out the list file operations with plain POSIX calls. The int methods return 0 or the
 * error number, and hand descriptors, byte counts and link targets back through reference
 * parameters. Only HoldEndingSignals keeps state between calls: its saved signal mask lives in the
 * one shared object, so a hold and its release must go through the same instance.
 */
#include "picker/list_file_operations.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// Reads errno, so no call that may change it can come between the one that failed and this.
int Result(long value) {
  return value < 0 ? errno : 0;
}

sigset_t SignalsHeldAcrossRename() {
  sigset_t set;
  sigfillset(&set);
  // A fault must end the step that made it; stops, continues and resizes keep their course.
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGTSTP, SIGTTIN,
                SIGTTOU, SIGCONT, SIGWINCH})
    sigdelset(&set, s);
  return set;
}

struct PosixOperations final : ListFileOperations {
  int Open(const std::string& path, int flags, mode_t mode, int& fd) override {
    fd = open(path.c_str(), flags, mode);
    return Result(fd);
  }
  int Read(int fd, char* buffer, std::size_t size, std::size_t& got) override {
    ssize_t came = read(fd, buffer, size);
    // A count of 0 stands for the end and for a failure alike; the returned error tells them
    // apart.
    got = came > 0 ? static_cast<std::size_t>(came) : 0;
    return Result(came);
  }
  int Write(int fd, std::string_view bytes, std::size_t& wrote) override {
    ssize_t got = write(fd, bytes.data(), bytes.size());
    wrote = got > 0 ? static_cast<std::size_t>(got) : 0;
    return Result(got);
  }
  int Sync(int fd) override { return Result(fsync(fd)); }
  int FileStatus(int fd, struct stat& status) override { return Result(fstat(fd, &status)); }
  int NameStatus(const std::string& path, struct stat& status) override {
    return Result(lstat(path.c_str(), &status));
  }
  int ReachedStatus(const std::string& path, struct stat& status) override {
    return Result(stat(path.c_str(), &status));
  }
  int Connect(const std::string& path, int& fd) override {
    sockaddr_un address{};
    // Leaves room for the NUL that the zeroed address supplies: where sun_path has 108 bytes, a
    // path of 107 passes and one of 108 does not.
    if (path.size() >= sizeof address.sun_path) return ENAMETOOLONG;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
      fd = socket(AF_UNIX, type, 0);
      if (fd < 0) return errno;
      fcntl(fd, F_SETFD, FD_CLOEXEC);
      if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
      // Kept now, as close may change errno.
      int error = errno;
      close(fd);
      fd = -1;
      // EPROTOTYPE means the socket at path is of another type, so the datagram type is tried
      // after the stream one; other errors are final.
      if (error != EPROTOTYPE) return error;
    }
    return EPROTOTYPE;
  }
  int ReadLink(const std::string& path, std::string& target) override {
    char buffer[4096];
    ssize_t got = readlink(path.c_str(), buffer, sizeof buffer);
    if (got < 0) return errno;
    // readlink cuts a long target without saying so, so a full buffer counts as too long, even for
    // a target of exactly 4096 bytes.
    if (static_cast<std::size_t>(got) == sizeof buffer) return ENAMETOOLONG;
    target.assign(buffer, static_cast<std::size_t>(got));
    return 0;
  }
  int Truncate(int fd) override { return Result(ftruncate(fd, 0)); }
  int SetOwner(int fd, uid_t owner, gid_t group) override {
    return Result(fchown(fd, owner, group));
  }
  int SetPermissions(int fd, mode_t mode) override { return Result(fchmod(fd, mode)); }
  int Rename(const std::string& from, const std::string& to) override {
    return Result(rename(from.c_str(), to.c_str()));
  }
  int Remove(const std::string& path) override { return Result(unlink(path.c_str())); }
  int Close(int fd) override { return Result(close(fd)); }
  void HoldEndingSignals(bool held) override {
    // A second hold would save the already blocked mask over the first, and the release would then
    // leave the signals blocked.
    if (held == held_) return;
    held_ = held;
    if (held) {
      sigset_t ending = SignalsHeldAcrossRename();
      sigprocmask(SIG_BLOCK, &ending, &before_);
    } else {
      sigprocmask(SIG_SETMASK, &before_, nullptr);
    }
  }

 private:
  bool held_ = false;
  sigset_t before_{};
};

}  // namespace

ListFileOperations& PosixListFileOperations() {
  static PosixOperations operations;
  return operations;
}
