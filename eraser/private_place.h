#pragma once

#include <string>

#include "base/failure.h"
#include "eraser/file_operations.h"

namespace voidsnip {

// How a file moved aside goes back under its name without replacing what took the name.
enum class WayBack { kRenameWithoutReplacing, kLinkThenErase };

// A directory made for the run beside the file to erase, mode 0700, so that no other user
// can reach what is in it; the file is checked and removed there. It is held open, so that
// a rename of the directory itself can't put another in its place.
struct PrivatePlace {
  std::string Directory;
  int Fd = -1;
  WayBack Back = WayBack::kRenameWithoutReplacing;
  bool Holding = false;  // something is in it: the directory can't go

  NameAt File() const { return {Fd, "file"}; }
  // The file's path, for messages.
  std::string FilePath() const { return Directory + "/file"; }
};

// Makes the private directory beside name, in name's own directory.
SystemFailure MakePrivatePlace(const std::string& name, FileOperations& files, PrivatePlace& place);

// Moves name into place, replacing nothing there, and sets moved. A name that went meanwhile
// is not moved, silently. Where the file system has no way back that replaces nothing (no
// rename that refuses to replace, no hard link), nothing is moved and that is the failure.
SystemFailure MoveAside(const std::string& name, FileOperations& files, PrivatePlace& place,
                        bool& moved);

// Moves the file in place back under name, replacing nothing. Where it can't, it stays in
// place and the failure says where.
SystemFailure MoveBack(PrivatePlace& place, const std::string& name, FileOperations& files);

// Lets the private directory go, and removes it unless something stays in it. failure, what
// failed before, outweighs a failure to remove it.
SystemFailure ClosePrivatePlace(const PrivatePlace& place, FileOperations& files,
                                SystemFailure failure);

}  // namespace voidsnip
