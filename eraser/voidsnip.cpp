#include "eraser/voidsnip.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/failure.h"
#include "base/line_end.h"
#include "base/standard_options.h"
#include "eraser/file_checks.h"
#include "eraser/guarded_erase.h"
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

bool IsLookedAtFile(const struct stat& status, const struct stat& looked) {
  return S_ISREG(status.st_mode) && IsSameFile(status, looked);
}

// Where the text goes, and how its lines end there.
struct TextOutput {
  int Fd;
  LineEndSetting LineEnds;
};

std::string_view LineEnd(FileOperations& files, const TextOutput& output) {
  struct stat status {};
  int error = files.FileStatus(output.Fd, status);
  return LineEndForLook(output.LineEnds, error, status);
}

SystemFailure WriteUsageText(FileOperations& files, const TextOutput& output) {
  std::string_view end = LineEnd(files, output);
  std::string text;
  for (std::string_view line : kUsageLines) (text += line) += end;
  if (int error = files.Write(output.Fd, text)) return {error, "writing the usage text"};
  return {};
}

SystemFailure WriteVersionLine(FileOperations& files, const TextOutput& output) {
  if (int error = files.Write(output.Fd, VersionLine("voidsnip") += LineEnd(files, output)))
    return {error, "writing the version"};
  return {};
}

// Only a regular file is opened: opening a device can act on it (a watchdog starts, a tape
// rewinds), and a FIFO or device never counts as a file of 0 bytes.
bool LookAtName(const std::string& name, FileOperations& files, struct stat& looked) {
  return files.NameStatus({AT_FDCWD, name}, looked) == 0 && S_ISREG(looked.st_mode);
}

// Where the system can't open a path only or reopen it, the name itself is opened, in a way
// that neither waits on nor takes over a FIFO or terminal put in its place: the caller then
// finds out what came (fstat) and leaves anything but the file looked at.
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
  if (error == ENOENT || error == ENOSYS) return OpenName(name, files);
  return error == 0 ? fd : -1;
}

// Erased or kept silently, as the file is; what failed otherwise.
SystemFailure EraseIfEmpty(const std::string& name, FileOperations& files) {
  struct stat looked {};
  if (!LookAtName(name, files, looked)) return {};
  int fd = OpenLookedAtFile(name, looked, files);
  if (fd < 0) return {};
  OpenFile file(files, fd);
  struct stat measured {};
  if (int error = files.FileStatus(file.fd(), measured))
    return {error, std::string(kReadingTheSize)};
  // Opened by name, this may be whatever took the name's place: it is left as it is.
  if (!IsLookedAtFile(measured, looked) || !IsErasable(measured)) return {};
  return EraseIfStillEmpty(name, file.fd(), measured, files);
}

// The one place a run's failure is reported.
int EndRun(FileOperations& files, const SystemFailure& failure) {
  return failure ? ReportRuntimeError(files, failure) : 0;
}

}  // namespace

int RunVoidsnip(std::span<const std::string> args, FileOperations& files, int output_fd,
                LineEndSetting line_ends) {
  TextOutput output{output_fd, line_ends};
  switch (FindStandardOption(args)) {
    case StandardOption::Help:
      return EndRun(files, WriteUsageText(files, output));
    case StandardOption::Version:
      return EndRun(files, WriteVersionLine(files, output));
    case StandardOption::None:
      break;
  }
  if (args.empty() || args.front() == "?") return EndRun(files, WriteUsageText(files, output));
  return EndRun(files, EraseIfEmpty(args.front(), files));
}

}  // namespace voidsnip
