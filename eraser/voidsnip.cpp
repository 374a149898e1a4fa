#include "eraser/voidsnip.h"

#include <unistd.h>

#include <string_view>

#include "eraser/runtime_report.h"

namespace voidsnip {
namespace {

// Four lines, each ended by CR LF.
constexpr std::string_view kUsageText =
    "VOIDSNIP - Zap (erase) a Zero Length File\r\n"
    "  voidsnip filename\r\n"
    "    where filename is the file to erase if the file is 0 length\r\n"
    " \r\n";

// Holds the file open until the run is over, the erase included.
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

int WriteUsageText(FileOperations& files) {
  if (int error = files.Write(STDOUT_FILENO, kUsageText))
    return ReportRuntimeError(files, error, "writing the usage text");
  return 0;
}

// Only a regular file is opened: opening a device can act on it (a watchdog starts, a tape
// rewinds), and a FIFO or device never counts as a file of 0 bytes.
bool NamesRegularFile(const std::string& name, FileOperations& files) {
  struct stat status {};
  return files.NameStatus(name, status) == 0 && S_ISREG(status.st_mode);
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
  if (!NamesRegularFile(name, files)) return 0;
  int fd = -1;
  if (files.Open(name, fd) != 0) return 0;
  OpenFile file(files, fd);
  struct stat measured {};
  if (int error = files.FileStatus(file.fd(), measured))
    return ReportRuntimeError(files, error, "reading the size of the file");
  if (!IsErasable(measured)) return 0;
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
