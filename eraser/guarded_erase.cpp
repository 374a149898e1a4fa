#include "eraser/guarded_erase.h"

#include <fcntl.h>

#include "eraser/file_checks.h"
#include "eraser/private_place.h"

namespace voidsnip {
namespace {

// Whether name still stands for the measured file, and that file is still erasable. A name
// that can't be looked at stands for nothing; a failing size query is the failure.
SystemFailure CheckName(const NameAt& name, int fd, const struct stat& measured,
                        FileOperations& files, bool& still_erasable) {
  struct stat named {};
  struct stat now {};
  still_erasable = false;
  if (files.NameStatus(name, named) != 0 || !IsSameFile(named, measured)) return {};
  if (int error = files.FileStatus(fd, now)) return {error, std::string(kReadingTheSize)};
  still_erasable = IsErasable(now);
  return {};
}

// Checked again where no other user can reach it, the file is removed there or moved back.
// A failure to move back outweighs the one that made the move needed: it tells where the
// file is now.
SystemFailure EraseMovedAside(PrivatePlace& place, const std::string& name, int fd,
                              const struct stat& measured, FileOperations& files) {
  bool still_erasable = false;
  SystemFailure failure = CheckName(place.File(), fd, measured, files, still_erasable);
  if (!failure && still_erasable) {
    if (int error = files.Erase(place.File())) {
      failure = {error, "erasing the file"};
    } else {
      place.Holding = false;
      return {};
    }
  }
  SystemFailure back = MoveBack(place, name, files);
  return back ? back : failure;
}

}  // namespace

SystemFailure EraseIfStillEmpty(const std::string& name, int fd, const struct stat& measured,
                                FileOperations& files) {
  bool still_erasable = false;
  SystemFailure checked = CheckName({AT_FDCWD, name}, fd, measured, files, still_erasable);
  if (checked) return checked;
  if (!still_erasable) return {};
  PrivatePlace place;
  if (SystemFailure failure = MakePrivatePlace(name, files, place)) return failure;
  bool moved = false;
  SystemFailure failure = MoveAside(name, files, place, moved);
  if (moved) failure = EraseMovedAside(place, name, fd, measured, files);
  return ClosePrivatePlace(place, files, failure);
}

}  // namespace voidsnip
