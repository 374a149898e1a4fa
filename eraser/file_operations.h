#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>

namespace voidsnip {

// Every call the eraser makes to the system, so that a test can change the file between two
// calls or make one of them fail. Each returns 0 or the error number.
struct FileOperations {
  virtual ~FileOperations() = default;
  // Opens name as a path only (O_PATH): the file is neither read nor written, and a device or
  // FIFO is not acted on. A final symbolic link is opened as the link. ENOSYS where the system
  // has no such open.
  virtual int OpenPath(const std::string& name, int& fd) = 0;
  // Opens for reading and writing the very file that path_fd holds, whatever its name now
  // stands for (through /proc/self/fd). ENOENT where /proc is not there.
  virtual int ReopenForWriting(int path_fd, int& fd) = 0;
  // Opens name for reading and writing. It never follows a final symbolic link, never waits on
  // a FIFO or device and never makes a terminal the controlling one.
  virtual int Open(const std::string& name, int& fd) = 0;
  // The status of the open file (fstat); also of a path-only one.
  virtual int FileStatus(int fd, struct stat& status) = 0;
  // The status of the name itself, not of what a symbolic link points to (lstat).
  virtual int NameStatus(const std::string& name, struct stat& status) = 0;
  // Removes the name (unlink).
  virtual int Erase(const std::string& name) = 0;
  // Moves name to a new private name in its directory, replacing nothing, and sets
  // private_name to it. ENOSYS or EINVAL where the system or the file system can't move a
  // name without replacing (renameat2 with RENAME_NOREPLACE).
  virtual int MoveAside(const std::string& name, std::string& private_name) = 0;
  // Moves private_name back to name, replacing nothing: EEXIST where name was taken meanwhile.
  virtual int MoveBack(const std::string& private_name, const std::string& name) = 0;
  virtual void Close(int fd) = 0;
  // Writes all of text, retrying after interruptions and short writes.
  virtual int Write(int fd, std::string_view text) = 0;
};

// The operations on the real file system and file descriptors.
std::unique_ptr<FileOperations> MakePosixFileOperations();

}  // namespace voidsnip
