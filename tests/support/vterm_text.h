#pragma once

// Text read back from libvterm's cells, shared by the pseudo-terminal session and the
// emulated terminal.

#include <vterm.h>

#include <cstdint>
#include <string>

// A code point as UTF-8.
inline std::string Utf8(std::uint32_t point) {
  std::string out;
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xc0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3f));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xe0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (point & 0x3f));
  } else if (point < 0x110000) {
    out += static_cast<char>(0xf0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (point & 0x3f));
  }
  return out;
}

// Row `row` (from 1) of the screen, its first `columns` columns, as UTF-8: an empty cell reads
// as a blank, a wide character's right half as nothing, combining marks stay with their
// characters, trailing blanks are left out.
inline std::string ScreenRowText(VTermScreen* screen, int row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column}, &cell);
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;  // a wide one's right half
    if (cell.chars[0] == 0) text += ' ';
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
      text += Utf8(cell.chars[k]);
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}
