#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/runtime_error.h"
#include "console/terminal_files.h"
#include "picker/list_file_operations.h"

// A text stream open for reading through a buffer of its own. A failed read ends the stream;
// Close says what failed.
class InputStream {
 public:
  InputStream() = default;
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;
  ~InputStream() { Close(); }

  // "" is the standard input, "con" in any case the terminal (the standard input where there
  // is none), any other name a path as given. Returns 0, or the error of the open; a
  // directory cannot be opened as a text stream (EISDIR). A terminal is read in typed-list
  // modes. standard_input is the standard input's descriptor; -1 (closed at start): reading
  // fails with EBADF. Every open, read and close goes through files.
  int Open(const std::string& name, TerminalFiles& terminal = NoTerminalFiles(),
           int standard_input = 0, ListFileOperations& files = PosixListFileOperations());

  // The bytes buffered and not yet taken; empty only at the end of the stream. A list typed
  // at a terminal arrives a line at a time, Ctrl-Z among its bytes; Ctrl-D ends it.
  std::string_view Available();
  void Consume(std::size_t count) { position_ += count; }
  // The stream is a terminal, where a list is typed a line at a time.
  bool Typed() const { return typed_ != nullptr; }
  // The failure of a read before, or of the close itself.
  SystemFailure Close();

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  ListFileOperations* files_ = &PosixListFileOperations();
  int fd_ = -1;
  bool owned_ = false;
  bool at_end_ = false;  // a read gave 0: a terminal would wait for a second end of input
  std::unique_ptr<TerminalHold> typed_;  // while a terminal is read
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  SystemFailure failure_;
};
