#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "picker/list_file_operations.h"
#include "picker/list_form.h"

// The step of writing a list that failed. Open and Rename are the user's "could not open"
// case; the others end the run with the runtime error report.
enum class ListStep : std::uint8_t { None, Open, Empty, Write, Sync, Permissions, Close, Rename };

// Where a list goes. A regular file is replaced whole or not at all: the names go to a new
// file beside it, which is synced, given the old file's permissions and owner and renamed
// over it (a symbolic link is followed). A file with more than one link, or in a directory
// where the process may not create a file, is emptied and written in place; a FIFO, a
// socket or a device is written as it is. After the first failure nothing more is done, and
// a new file is removed.
class ListFileTarget {
 public:
  // Each name ends as the list's form and the place opened ask.
  ListFileTarget(ListFileOperations& ops, ListForm form);
  ~ListFileTarget();
  ListFileTarget(const ListFileTarget&) = delete;
  ListFileTarget& operator=(const ListFileTarget&) = delete;

  // Opens the named output: the wait for a FIFO's reader is here. False: see Failure().
  bool Open(const std::string& name);
  // A descriptor that stays open: the standard output; -1, closed: the write fails (EBADF).
  void Use(int fd);
  // Adds prefix and name, followed by the name end.
  void AddName(std::string_view prefix, std::string_view name);
  // The names stay here until Finish: for a reader that prints at once, after the screen.
  void HoldNames() { held_ = true; }
  // Writes what is left, closes, and puts a new file in place. False: see Failure().
  bool Finish();
  // The first failure, and the step it came in.
  const SystemFailure& Failure() const { return failure_; }
  ListStep FailedStep() const { return failed_step_; }
  int Descriptor() const { return fd_; }

 private:
  bool Fail(ListStep step, int error);
  // Follows symbolic links from path to what they end at; exists: that names a file.
  bool ResolveLinks(std::string& path, bool& exists);
  bool OpenExisting(const std::string& path);
  bool OpenSocket(const std::string& name, int open_error);
  bool OpenNew(const std::string& path);
  // 0, or the error of creating the new file beside path.
  int CreateBeside(const std::string& path);
  bool OpenInPlace(const std::string& path, int flags);
  // Takes fd as the output, as it is: regular files are emptied first.
  bool TakeOpened(int fd);
  // Writes a new file beside path to replace it, or path in place where none may be made
  // there.
  bool ReplaceBeside(const std::string& path);
  // path, a name that is no link, is the file opened.
  bool NamesOpenedFile(const std::string& path);
  bool Empty();
  bool Flush();
  bool TakeOldPermissions();
  bool CloseOutput();
  void Abandon();

  ListFileOperations& ops_;
  ListForm form_;
  std::string_view name_end_;
  SystemFailure failure_;
  ListStep failed_step_ = ListStep::None;
  int fd_ = -1;
  bool owned_ = false;
  bool empty_first_ = false;  // a regular file written in place
  std::string target_;        // the file the new one replaces
  std::string new_file_;      // empty when written in place
  bool old_exists_ = false;
  struct stat old_ {};
  std::string pending_;
  bool held_ = false;
};
