#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// Every call the list files make to the system (the writer's, and the list input's open,
// read and close), so that a test can make any one of them fail or send a signal at it.
// Each is one system call: it returns 0 or the error number, EINTR included (the callers
// carry on after an interruption).
struct ListFileOperations {
  virtual ~ListFileOperations() = default;
  virtual int Open(const std::string& path, int flags, mode_t mode, int& fd) = 0;
  // One read(2); got is how much came, 0 at the end.
  virtual int Read(int fd, char* buffer, std::size_t size, std::size_t& got) = 0;
  // One write(2); wrote is how much of bytes went.
  virtual int Write(int fd, std::string_view bytes, std::size_t& wrote) = 0;
  virtual int Sync(int fd) = 0;
  virtual int FileStatus(int fd, struct stat& status) = 0;
  // The name itself, not what a symbolic link points to (lstat).
  virtual int NameStatus(const std::string& path, struct stat& status) = 0;
  // What the name reaches, every link followed (stat).
  virtual int ReachedStatus(const std::string& path, struct stat& status) = 0;
  // A connection to the socket of that name, stream or datagram as it takes (socket(2) and
  // connect(2)): a socket can't be opened.
  virtual int Connect(const std::string& path, int& fd) = 0;
  virtual int ReadLink(const std::string& path, std::string& target) = 0;
  virtual int Truncate(int fd) = 0;  // to 0 bytes
  virtual int SetOwner(int fd, uid_t owner, gid_t group) = 0;
  virtual int SetPermissions(int fd, mode_t mode) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Holds every signal that ends the run (true), or lets them in again (false), each one
  // that came meanwhile with them. The rename that replaces a list is the commit: held from
  // just before it to the end of the run, so that no signal reports a replaced list as a run
  // that changed nothing. Faults, the job's stops and continues and a resize stay in.
  virtual void HoldEndingSignals(bool held) = 0;
  virtual int Remove(const std::string& path) = 0;
  // The descriptor is gone whatever the result (an EINTR from close(2) included).
  virtual int Close(int fd) = 0;
};

// The operations on the real file system.
ListFileOperations& PosixListFileOperations();
