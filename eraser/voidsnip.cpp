#include "eraser/voidsnip.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/line_end.h"
#include "eraser/runtime_report.h"

namespace voidsnip {
namespace {

constexpr std::string_view kUsageLines[] = {
    "VOIDSNIP - Zap (erase) a Zero Length File",
    "  voidsnip filename",
    "    where filename is the file to erase if the file is 0 length",
    " ",
};

// Holds a descriptor until the run is over, the erase included.
class OpenFile {
 public:
  OpenFile(FileOperations& files, int fd) : files_(files), fd_(fd) {}
  ~OpenFile() { files_.Close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  FileOperations& files_;
  int fd_;
};

// No w bit at all makes a file read-only for everyone, root included.
bool IsErasable(const struct stat& status) {
  constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  return S_ISREG(status.st_mode) && status.st_size == 0 && (status.st_mode & kAnyWrite) != 0;
}

bool IsSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsLookedAtFile(const struct stat& status, const struct stat& looked) {
  return S_ISREG(status.st_mode) && IsSameFile(status, looked);
}

int WriteUsageText(FileOperations& files) {
  std::string text;
  for (std::string_view line : kUsageLines) (text += line) += TextLineEnd();
  if (int error = files.Write(STDOUT_FILENO, text))
    return ReportRuntimeError(files, error, "writing the usage text");
  return 0;
}

// Only a regular file is opened: opening a device can act on it (a watchdog starts, a tape
// rewinds), and a FIFO or device never counts as a file of 0 bytes.
bool LookAtName(const std::string& name, FileOperations& files, struct stat& looked) {
  return files.NameStatus(name, looked) == 0 && S_ISREG(looked.st_mode);
}

// Where the system can't open a path only or reopen it, the name itself is opened: the caller
// then finds out what came.
int OpenName(const std::string& name, FileOperations& files) {
  int fd = -1;
  return files.Open(name, fd) == 0 ? fd : -1;
}

// A descriptor for reading and writing of the file looked at, or -1 to leave the name alone.
// The name is held as a path first, so that whatever took its place since the look (a device,
// a FIFO) is seen before it is opened for writing and acted on.
int OpenLookedAtFile(const std::string& name, const struct stat& looked, FileOperations& files) {
  int path_fd = -1;
  int error = files.OpenPath(name, path_fd);
  if (error == ENOSYS) return OpenName(name, files);
  if (error != 0) return -1;
  OpenFile held(files, path_fd);
  struct stat status {};
  if (files.FileStatus(path_fd, status) != 0 || !IsLookedAtFile(status, looked)) return -1;
  int fd = -1;
  error = files.ReopenForWriting(path_fd, fd);
  if (error == ENOENT) return OpenName(name, files);
  return error == 0 ? fd : -1;
}

// Just before the erase: the name must still be the measured file, and that file still
// erasable. Sets still_erasable; returns 0 or the error of the size query.
int RecheckBeforeErase(const std::string& name, const OpenFile& file, const struct stat& measured,
                       FileOperations& files, bool& still_erasable) {
  struct stat named {};
  struct stat now {};
  still_erasable = false;
  if (files.NameStatus(name, named) != 0 || !IsSameFile(named, measured)) return 0;
  if (int error = files.FileStatus(file.fd(), now)) return error;
  still_erasable = IsErasable(now);
  return 0;
}

int EraseIfEmpty(const std::string& name, FileOperations& files) {
  struct stat looked {};
  if (!LookAtName(name, files, looked)) return 0;
  int fd = OpenLookedAtFile(name, looked, files);
  if (fd < 0) return 0;
  OpenFile file(files, fd);
  struct stat measured {};
  if (int error = files.FileStatus(file.fd(), measured))
    return ReportRuntimeError(files, error, "reading the size of the file");
  // Opened by name, this may be whatever took the name's place: it is left as it is.
  if (!IsLookedAtFile(measured, looked) || !IsErasable(measured)) return 0;
  bool still_erasable = false;
  if (int error = RecheckBeforeErase(name, file, measured, files, still_erasable))
    return ReportRuntimeError(files, error, "reading the size of the file");
  if (!still_erasable) return 0;
  if (int error = files.Erase(name)) return ReportRuntimeError(files, error, "erasing the file");
  return 0;
}

}  // namespace

int RunVoidsnip(std::span<const std::string> args, FileOperations& files) {
  if (args.empty() || args.front() == "?") return WriteUsageText(files);
  return EraseIfEmpty(args.front(), files);
}

}  // namespace voidsnip
