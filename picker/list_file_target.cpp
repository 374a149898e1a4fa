#include "picker/list_file_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "base/interrupted.h"
#include "base/same_file.h"
#include "picker/abandoned_file.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kLinkHops = 40;  // as the kernel follows
constexpr int kNameTries = 100;
constexpr int kHeldDescriptors = 1024;  // the descriptors looked at for a socket of one's own

// The create errors that say the process may not make a file in the directory, while the old
// file itself may still be written. Any other (a full disk or inode table, a quota) would
// also stop a write in place, after the old list was gone.
bool MayNotCreateHere(int error) {
  return error == EACCES || error == EPERM;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

mode_t CreationMask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

unsigned NextNameNumber() {
  static unsigned number = static_cast<unsigned>(std::time(nullptr));
  return number++;
}

// What the step was doing, for the runtime error report.
const char* StepText(ListStep step) {
  switch (step) {
    case ListStep::Empty:
      return "emptying the list file";
    case ListStep::Sync:
      return "flushing the list file to the disk";
    case ListStep::Permissions:
      return "setting the list file's permissions";
    case ListStep::Close:
      return "closing the list file";
    case ListStep::Open:
      return "opening the list file";
    case ListStep::Rename:
      return "putting the new list file in place";
    default:
      return "writing the list file";
  }
}

}  // namespace

ListFileTarget::ListFileTarget(ListFileOperations& ops, ListForm form)
    : ops_(ops), form_(form), name_end_(NameEndForPlace(form, S_IFREG)) {}

ListFileTarget::~ListFileTarget() {
  Abandon();
  if (owned_ && fd_ >= 0) ops_.Close(fd_);
}

bool ListFileTarget::Fail(ListStep step, int error) {
  if (failed_step_ == ListStep::None) {
    failed_step_ = step;
    failure_ = {error != 0 ? error : EIO, StepText(step)};
  }
  Abandon();
  return false;
}

void ListFileTarget::Abandon() {
  if (new_file_.empty()) return;
  if (owned_ && fd_ >= 0) ops_.Close(fd_);
  fd_ = -1;
  owned_ = false;
  RetryInterruptedError([&] { return ops_.Remove(new_file_); });
  ClearAbandonedFile();
  new_file_.clear();
}

// The name as given first: the system follows every link, those of /dev/fd and /proc
// included, to the file, FIFO, socket or device they reach, and a FIFO waits here for its
// reader. Only a regular file is looked up link by link, to be replaced where they end.
bool ListFileTarget::Open(const std::string& name) {
  int fd = -1;
  int error = RetryInterruptedError(
      [&] { return ops_.Open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666, fd); });
  std::string path = name;
  bool exists = false;
  if (error == ENOENT) {
    if (!ResolveLinks(path, exists)) return false;
    return exists ? OpenExisting(path) : OpenNew(path);
  }
  if (error == ENXIO || error == EOPNOTSUPP) return OpenSocket(name, error);
  if (error != 0) return Fail(ListStep::Open, error);
  if (!TakeOpened(fd)) return false;
  if (!empty_first_ || old_.st_nlink > 1) return true;
  if (!ResolveLinks(path, exists)) return false;
  // Where the links end in another file than the one opened, that one is written in place.
  return !exists || !NamesOpenedFile(path) || ReplaceBeside(path);
}

// A socket that one of the process's own descriptors is, as a /dev/fd name of it reaches
// (on some systems such a name can't be opened), is written through that descriptor; any
// other socket is connected to. open_error: what opening the name gave.
bool ListFileTarget::OpenSocket(const std::string& name, int open_error) {
  struct stat reached {};
  if (RetryInterruptedError([&] { return ops_.ReachedStatus(name, reached); }) != 0 ||
      !S_ISSOCK(reached.st_mode))
    return Fail(ListStep::Open, open_error);
  name_end_ = NameEndForPlace(form_, S_IFSOCK);
  for (int held = 0; held < kHeldDescriptors; ++held) {
    struct stat status {};
    if (ops_.FileStatus(held, status) != 0 || !IsSameFile(status, reached)) continue;
    fd_ = held;
    owned_ = false;
    return true;
  }
  int fd = -1;
  if (int error = RetryInterruptedError([&] { return ops_.Connect(name, fd); }))
    return Fail(ListStep::Open, error);
  fd_ = fd;
  owned_ = true;
  return true;
}

void ListFileTarget::Use(int fd) {
  if (fd < 0) Fail(ListStep::Write, EBADF);
  fd_ = fd;
  owned_ = false;
  struct stat status {};
  // A descriptor that can't be looked at fails its write as well.
  if (fd >= 0 && ops_.FileStatus(fd, status) == 0)
    name_end_ = NameEndForPlace(form_, status.st_mode);
}

bool ListFileTarget::ResolveLinks(std::string& path, bool& exists) {
  for (int hop = 0; hop <= kLinkHops; ++hop) {
    struct stat status {};
    int error = RetryInterruptedError([&] { return ops_.NameStatus(path, status); });
    exists = error == 0;
    if (error == ENOENT) return true;
    if (error != 0) return Fail(ListStep::Open, error);
    if (!S_ISLNK(status.st_mode)) return true;
    std::string link;
    if (int read_error = RetryInterruptedError([&] { return ops_.ReadLink(path, link); }))
      return Fail(ListStep::Open, read_error);
    path = !link.empty() && link.front() == '/' ? link : DirectoryOf(path).append(link);
  }
  return Fail(ListStep::Open, ELOOP);
}

// Opened for writing first, unchanged: a file the user may not write is not replaced, and
// a FIFO waits here for its reader.
bool ListFileTarget::OpenExisting(const std::string& path) {
  if (!OpenInPlace(path, O_WRONLY)) return false;
  return !empty_first_ || old_.st_nlink > 1 || ReplaceBeside(path);
}

bool ListFileTarget::ReplaceBeside(const std::string& path) {
  int written_in_place = fd_;
  int error = CreateBeside(path);
  if (error != 0) {
    fd_ = written_in_place;
    return MayNotCreateHere(error) || Fail(ListStep::Open, error);
  }
  ops_.Close(written_in_place);
  empty_first_ = false;
  old_exists_ = true;
  target_ = path;
  return true;
}

bool ListFileTarget::NamesOpenedFile(const std::string& path) {
  struct stat named {};
  if (RetryInterruptedError([&] { return ops_.NameStatus(path, named); }) != 0) return false;
  return IsSameFile(named, old_);
}

bool ListFileTarget::OpenNew(const std::string& path) {
  int error = CreateBeside(path);
  if (error == 0) {
    target_ = path;
    return true;
  }
  if (!MayNotCreateHere(error)) return Fail(ListStep::Open, error);
  return OpenInPlace(path, O_WRONLY | O_CREAT);
}

int ListFileTarget::CreateBeside(const std::string& path) {
  std::string directory = DirectoryOf(path);
  std::string pid = std::to_string(getpid());
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string candidate = directory;
    candidate.append(".skimbler-").append(pid).append("-").append(std::to_string(NextNameNumber()));
    // Set before the file exists, so that no signal finds it unnamed. A name with this
    // process's number that exists already is a leftover of a process gone before.
    SetAbandonedFile(candidate);
    int fd = -1;
    int error = RetryInterruptedError([&] {
      return ops_.Open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600, fd);
    });
    if (error == 0) {
      fd_ = fd;
      owned_ = true;
      new_file_ = candidate;
      return 0;
    }
    ClearAbandonedFile();
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

bool ListFileTarget::OpenInPlace(const std::string& path, int flags) {
  int fd = -1;
  int error = RetryInterruptedError(
      [&] { return ops_.Open(path, flags | O_CLOEXEC | O_NOCTTY, 0666, fd); });
  if (error != 0) return Fail(ListStep::Open, error);
  return TakeOpened(fd);
}

bool ListFileTarget::TakeOpened(int fd) {
  fd_ = fd;
  owned_ = true;
  if (int status_error = RetryInterruptedError([&] { return ops_.FileStatus(fd_, old_); }))
    return Fail(ListStep::Open, status_error);
  empty_first_ = S_ISREG(old_.st_mode);
  name_end_ = NameEndForPlace(form_, old_.st_mode);
  return true;
}

void ListFileTarget::AddName(std::string_view prefix, std::string_view name) {
  if (failed_step_ != ListStep::None) return;
  pending_.append(prefix).append(name).append(name_end_);
  if (!held_ && pending_.size() >= kChunk) Flush();
}

// A file written in place is emptied only once its first bytes are ready.
bool ListFileTarget::Empty() {
  if (!empty_first_) return true;
  empty_first_ = false;
  int error = RetryInterruptedError([&] { return ops_.Truncate(fd_); });
  return error == 0 || Fail(ListStep::Empty, error);
}

bool ListFileTarget::Flush() {
  if (!Empty()) return false;
  std::string_view rest = pending_;
  while (!rest.empty()) {
    std::size_t wrote = 0;
    int error = RetryInterruptedError([&] { return ops_.Write(fd_, rest, wrote); });
    if (error == 0 && wrote == 0) error = EIO;
    if (error != 0) return Fail(ListStep::Write, error);
    rest.remove_prefix(wrote);
  }
  pending_.clear();
  return true;
}

bool ListFileTarget::TakeOldPermissions() {
  mode_t mode = old_exists_ ? old_.st_mode & 07777 : 0666 & ~CreationMask();
  if (old_exists_) {
    struct stat mine {};
    if (int error = RetryInterruptedError([&] { return ops_.FileStatus(fd_, mine); }))
      return Fail(ListStep::Permissions, error);
    // Only root may give a file away; anyone else keeps the new file as theirs.
    if (mine.st_uid != old_.st_uid || mine.st_gid != old_.st_gid) {
      int error =
          RetryInterruptedError([&] { return ops_.SetOwner(fd_, old_.st_uid, old_.st_gid); });
      if (error != 0 && error != EPERM) return Fail(ListStep::Permissions, error);
    }
  }
  int error = RetryInterruptedError([&] { return ops_.SetPermissions(fd_, mode); });
  return error == 0 || Fail(ListStep::Permissions, error);
}

bool ListFileTarget::CloseOutput() {
  if (!owned_ || fd_ < 0) return true;
  int error = ops_.Close(fd_);
  fd_ = -1;
  owned_ = false;
  // After EINTR the descriptor is gone all the same, and nothing was lost.
  return error == 0 || error == EINTR || Fail(ListStep::Close, error);
}

bool ListFileTarget::Finish() {
  if (failed_step_ != ListStep::None || !Flush()) return false;
  if (new_file_.empty()) return CloseOutput();
  if (int error = RetryInterruptedError([&] { return ops_.Sync(fd_); }))
    return Fail(ListStep::Sync, error);
  if (!TakeOldPermissions() || !CloseOutput()) return false;
  // A signal from here on is held: once the rename is made the run ends in order; where it
  // fails, the signal comes after the new file is gone.
  ops_.HoldEndingSignals(true);
  if (int error = RetryInterruptedError([&] { return ops_.Rename(new_file_, target_); })) {
    Fail(ListStep::Rename, error);
    ops_.HoldEndingSignals(false);
    return false;
  }
  ClearAbandonedFile();
  new_file_.clear();
  return true;
}
