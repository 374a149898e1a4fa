#include "eraser/guarded_erase.h"

#include <cerrno>

#include "eraser/file_checks.h"

namespace voidsnip {
namespace {

// Whether name still stands for the measured file, and that file is still erasable. A name
// that can't be looked at stands for nothing; a failing size query is the failure.
SystemFailure CheckName(const std::string& name, int fd, const struct stat& measured,
                        FileOperations& files, bool& still_erasable) {
  struct stat named {};
  struct stat now {};
  still_erasable = false;
  if (files.NameStatus(name, named) != 0 || !IsSameFile(named, measured)) return {};
  if (int error = files.FileStatus(fd, now)) return {error, std::string(kReadingTheSize)};
  still_erasable = IsErasable(now);
  return {};
}

SystemFailure Erase(const std::string& name, FileOperations& files) {
  if (int error = files.Erase(name)) return {error, "erasing the file"};
  return {};
}

// A failure to move back outweighs the one that made the move needed: it tells where the
// file is now.
SystemFailure MoveBack(const std::string& private_name, const std::string& name,
                       FileOperations& files, SystemFailure failure) {
  if (int error = files.MoveBack(private_name, name))
    return {error, "the file stays as " + private_name + ": moving it back to " + name};
  return failure;
}

SystemFailure EraseMovedAside(const std::string& private_name, const std::string& name, int fd,
                              const struct stat& measured, FileOperations& files) {
  bool still_erasable = false;
  SystemFailure failure = CheckName(private_name, fd, measured, files, still_erasable);
  if (!failure && still_erasable) {
    failure = Erase(private_name, files);
    if (!failure) return {};
  }
  return MoveBack(private_name, name, files, failure);
}

}  // namespace

SystemFailure EraseIfStillEmpty(const std::string& name, int fd, const struct stat& measured,
                                FileOperations& files) {
  bool still_erasable = false;
  if (SystemFailure failure = CheckName(name, fd, measured, files, still_erasable)) return failure;
  if (!still_erasable) return {};
  std::string private_name;
  int error = files.MoveAside(name, private_name);
  // No move without replacing here: the check just made is the last word.
  if (error == ENOSYS || error == EINVAL) return Erase(name, files);
  // The name went since the check: nothing of it is left to erase.
  if (error == ENOENT) return {};
  if (error != 0) return {error, "moving the file aside to erase it"};
  return EraseMovedAside(private_name, name, fd, measured, files);
}

}  // namespace voidsnip
