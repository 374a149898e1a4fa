#include "eraser/private_place.h"

#include <fcntl.h>

#include <cerrno>
#include <string_view>

namespace voidsnip {
namespace {

constexpr std::string_view kMovingAside = "moving the file aside to erase it";

// In the directory of name, so that every move is a rename within one file system.
std::string DirectoryOf(const std::string& name) {
  std::string::size_type slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The system, or this file system, has no rename that refuses to replace.
bool IsUnsupported(int error) {
  return error == ENOSYS || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

// What a move's error means: moved, the name gone meanwhile (nothing left to erase), or the
// failure.
SystemFailure Moved(int error, WayBack back, PrivatePlace& place, bool& moved) {
  moved = error == 0;
  if (moved) {
    place.Back = back;
    place.Holding = true;
  }
  if (error == 0 || error == ENOENT) return {};
  return {error, std::string(kMovingAside)};
}

// A hard link made and removed again: the way back by link works on this file system.
SystemFailure TryLink(const PrivatePlace& place, FileOperations& files) {
  NameAt probe = {place.Fd, "link"};
  if (int error = files.Link(place.File(), probe))
    return {error,
            std::string(kMovingAside) + ": no way back that replaces nothing: making a hard link"};
  if (int error = files.Erase(probe)) return {error, "removing " + place.Directory + "/link"};
  return {};
}

// POSIX alone: the private name is reserved (created exclusively) and the way back tried on
// it, then the file is renamed over it, which is all that rename can replace there.
SystemFailure MoveOverReservation(const std::string& name, FileOperations& files,
                                  PrivatePlace& place, bool& moved) {
  if (int error = files.Reserve(place.File())) return {error, std::string(kMovingAside)};
  place.Holding = true;
  SystemFailure failure = TryLink(place, files);
  if (!failure) {
    int error = files.Rename({AT_FDCWD, name}, place.File());
    failure = Moved(error, WayBack::kLinkThenErase, place, moved);
  }
  if (!moved && files.Erase(place.File()) == 0) place.Holding = false;
  return failure;
}

}  // namespace

SystemFailure MakePrivatePlace(const std::string& name, FileOperations& files,
                               PrivatePlace& place) {
  std::string prefix = DirectoryOf(name) + ".voidsnip-";
  if (int error = files.MakePrivateDirectory(prefix, place.Directory, place.Fd))
    return {error, "making a private directory to erase the file in"};
  return {};
}

SystemFailure MoveAside(const std::string& name, FileOperations& files, PrivatePlace& place,
                        bool& moved) {
  moved = false;
  int error = files.RenameWithoutReplacing({AT_FDCWD, name}, place.File());
  if (!IsUnsupported(error)) return Moved(error, WayBack::kRenameWithoutReplacing, place, moved);
  return MoveOverReservation(name, files, place, moved);
}

SystemFailure MoveBack(PrivatePlace& place, const std::string& name, FileOperations& files) {
  bool by_link = place.Back == WayBack::kLinkThenErase;
  NameAt back = {AT_FDCWD, name};
  int error =
      by_link ? files.Link(place.File(), back) : files.RenameWithoutReplacing(place.File(), back);
  if (error)
    return {error, "the file stays as " + place.FilePath() + ": moving it back to " + name};
  if (by_link) {
    if (int erase_error = files.Erase(place.File()))
      return {erase_error, "the file is back as " + name + " and stays as " + place.FilePath() +
                               " too: removing that name"};
  }
  place.Holding = false;
  return {};
}

SystemFailure ClosePrivatePlace(const PrivatePlace& place, FileOperations& files,
                                SystemFailure failure) {
  files.Close(place.Fd);
  if (place.Holding) return failure;
  int error = files.RemoveDirectory(place.Directory);
  if (error == 0 || failure) return failure;
  return {error, "removing the private directory " + place.Directory};
}

}  // namespace voidsnip
