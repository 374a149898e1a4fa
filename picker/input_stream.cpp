/*
 * Reads a list from a named file, the terminal or the standard input through one buffer. Open
 * settles the descriptor and whether the stream owns it, Available refills the buffer only once
 * Consume has taken all of it, and Close lets everything go. A failed read looks like the end of
 * the stream, so a caller learns of it only from what Close returns.
 */
#include "picker/input_stream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "base/byte_buffer.h"
#include "base/interrupted.h"
#include "picker/console_name.h"

int InputStream::Open(const std::string& name, TerminalFiles& terminal, int standard_input,
                      ListFileOperations& files) {
  // Comes before files_ changes, so that an earlier descriptor is closed through the operations
  // that opened it.
  Close();
  files_ = &files;
  int fd = standard_input;
  bool owned = false;
  if (IsConsoleName(name)) {
    // Where there is no terminal, "con" is the standard input.
    owned = terminal.OpenTerminal(O_RDONLY, fd) == 0;
    if (!owned) fd = standard_input;
  } else if (!name.empty()) {
    // A FIFO's open waits for a writer; a resize or a continue meanwhile is no failure.
    if (int error = RetryInterruptedError(
            [&] { return files.Open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY, 0, fd); }))
      return error;
    owned = true;
    // A directory opens for reading without an error, so only its status gives it away.
    struct stat status {};
    if (files.FileStatus(fd, status) == 0 && S_ISDIR(status.st_mode)) {
      files.Close(fd);
      return EISDIR;
    }
  }
  fd_ = fd;
  owned_ = owned;
  at_end_ = false;
  typed_ = terminal.HoldTypedListModes(fd);
  buffer_ = MakeByteBuffer(kBufferSize);
  position_ = length_ = 0;
  if (fd < 0) failure_ = {EBADF, "reading the list file"};
  return 0;
}

std::string_view InputStream::Available() {
  if (position_ < length_) return {buffer_.get() + position_, length_ - position_};
  if (fd_ < 0 || at_end_) return {};
  std::size_t got = 0;
  if (int error = RetryInterruptedError(
          [&] { return files_->Read(fd_, buffer_.get(), kBufferSize, got); })) {
    failure_ = {error, "reading the list file"};
    at_end_ = true;
    return {};
  }
  position_ = 0;
  length_ = got;
  at_end_ = got == 0;
  return {buffer_.get(), length_};
}

SystemFailure InputStream::Close() {
  typed_.reset();
  if (owned_ && fd_ >= 0) {
    // After EINTR the descriptor is gone all the same, and nothing was lost.
    int error = files_->Close(fd_);
    // The first failure stays: a read's error isn't replaced by the close's.
    if (error != 0 && error != EINTR && !failure_) failure_ = {error, "closing the list file"};
  }
  fd_ = -1;
  owned_ = false;
  buffer_.reset();
  position_ = length_ = 0;
  // Moved out and cleared, so that a second Close doesn't report it again.
  SystemFailure failure = std::move(failure_);
  failure_ = {};
  return failure;
}
