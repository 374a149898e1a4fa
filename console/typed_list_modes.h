#pragma once

#include <termios.h>

// The modes a line is typed in, from the caller's (a shell's line editor running a key
// binding may leave CR unread as a line end, and canonical input or echo off): canonical
// input with echo and the signal keys, Enter (CR) read as the line's end, and its echo at the
// start of the next row.
termios TypedLineModes(termios caller);

// While a list is typed at the terminal fd (lines sent with Enter): the typed line's modes,
// and Ctrl-Z is a byte of the list, not a stop. The terminal's modes come back when the
// object goes, and at every way out before that (the runtime error report, an ending
// signal); what was typed after the list's end goes with them. Does nothing where fd is no
// terminal.
class TypedListModes {
 public:
  explicit TypedListModes(int fd);
  ~TypedListModes();
  TypedListModes(const TypedListModes&) = delete;
  TypedListModes& operator=(const TypedListModes&) = delete;

 private:
  int fd_ = -1;
  bool changed_ = false;
};
