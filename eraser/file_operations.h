#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>

namespace voidsnip {

// A name in a directory held open (a descriptor of it), or, with AT_FDCWD, a name as given.
// A name in a directory held open stays in that directory whatever is renamed around it.
struct NameAt {
  int Directory;
  std::string Name;
};

// Every call the eraser makes to the system, so that a test can change the file between two
// calls or make one of them fail. Each returns 0 or the error number.
struct FileOperations {
  virtual ~FileOperations() = default;
  // Opens name as a path only (O_PATH): the file is neither read nor written, and a device or
  // FIFO is not acted on. A final symbolic link is opened as the link. ENOSYS where the system
  // has no such open, or no way to reopen what it holds.
  virtual int OpenPath(const std::string& name, int& fd) = 0;
  // Opens for reading and writing the very file that path_fd holds, whatever its name now
  // stands for (O_EMPTY_PATH, or /proc/self/fd). ENOENT where /proc is not there.
  virtual int ReopenForWriting(int path_fd, int& fd) = 0;
  // Opens name for reading and writing. It never follows a final symbolic link, never waits on
  // a FIFO or device and never makes a terminal the controlling one.
  virtual int Open(const std::string& name, int& fd) = 0;
  // The status of the open file (fstat); also of a path-only one.
  virtual int FileStatus(int fd, struct stat& status) = 0;
  // The status of the name itself, not of what a symbolic link points to (lstat).
  virtual int NameStatus(const NameAt& name, struct stat& status) = 0;
  // Removes the name (unlink).
  virtual int Erase(const NameAt& name) = 0;
  // Makes a new directory whose name is prefix and six random letters (mkdtemp), sets path to
  // it and fd to a descriptor of it, and makes it the owner's alone (mode 0700). EEXIST where
  // what the name gives is not the directory just made, but another user's.
  virtual int MakePrivateDirectory(const std::string& prefix, std::string& path, int& fd) = 0;
  // Removes an empty directory (rmdir).
  virtual int RemoveDirectory(const std::string& path) = 0;
  // Creates name as a new empty file: EEXIST where anything holds the name already.
  virtual int Reserve(const NameAt& name) = 0;
  // Renames, replacing nothing: EEXIST where to is taken. ENOSYS, EINVAL or ENOTSUP where the
  // system or the file system has no such rename (renameat2 with RENAME_NOREPLACE, renameatx_np
  // with RENAME_EXCL).
  virtual int RenameWithoutReplacing(const NameAt& from, const NameAt& to) = 0;
  // Renames, replacing whatever to is (rename).
  virtual int Rename(const NameAt& from, const NameAt& to) = 0;
  // Gives the file of from the name to as well (link): EEXIST where to is taken.
  virtual int Link(const NameAt& from, const NameAt& to) = 0;
  virtual void Close(int fd) = 0;
  // Writes all of text, retrying after interruptions and short writes.
  virtual int Write(int fd, std::string_view text) = 0;
};

// The operations on the real file system and file descriptors.
std::unique_ptr<FileOperations> MakePosixFileOperations();

}  // namespace voidsnip
