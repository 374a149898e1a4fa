/*
 * Runs terminal output through libvterm and compares the resulting cells with a console row
 * layout. ShownChars flattens a layout into the characters expected per column, and CheckShownRow
 * and CheckBlankColumns hold the emulator's cells against them, aborting at the first difference.
 * EmulatorAgreesOnWidths tells beforehand whether libvterm and the layout measure the characters
 * alike. Rows and columns count from 1 here and from 0 in libvterm.
 */
#include "tests/support/emulated_terminal.h"

#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/vterm_text.h"

void EmulatedTerminal::Free::operator()(VTerm* vt) const {
  vterm_free(vt);
}

// The screen belongs to the VTerm and is freed with it, so screen_ is a plain borrowed pointer.
EmulatedTerminal::EmulatedTerminal(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_.get(), 1);
  screen_ = vterm_obtain_screen(vt_.get());
  vterm_screen_reset(screen_, 1);
}

void EmulatedTerminal::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_.get(), bytes.data(), bytes.size());
}

// The stored size has to follow the emulator's, since Row and CheckShownRow rely on it.
void EmulatedTerminal::Resize(int rows, int columns) {
  vterm_set_size(vt_.get(), rows, columns);
  rows_ = rows;
  columns_ = columns;
}

std::uint32_t EmulatedTerminal::CharAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // An empty cell holds 0 and reads as a blank. The right half of a wide character holds -1, which
  // is passed through here and becomes width 0 in WidthAt.
  return cell.chars[0] == 0 ? ' ' : cell.chars[0];
}

int EmulatedTerminal::WidthAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0] == static_cast<std::uint32_t>(-1) ? 0 : cell.width;
}

std::string EmulatedTerminal::Row(int row, int columns) const {
  return ScreenRowText(screen_, row, columns > 0 ? columns : columns_);
}

int EmulatedTerminal::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return pos.row + 1;
}

int EmulatedTerminal::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return pos.col + 1;
}

namespace {

// Calls f with each code point of text, which the layout only ever fills with valid UTF-8.
template <typename F>
void ForEachCodePoint(std::string_view text, F f) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, and the mask keeps its payload bits. For E2 94 80 the length
    // is 3, E2 & 0F gives 2, and two steps of six bits make 0x2500.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    std::uint32_t point = length == 1 ? lead : lead & (0x7fu >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3fu);
    f(point);
    i += length;
  }
}

// One character of a layout cell's text, or blanks and then one character of width 1.
bool SingleCharacter(std::string_view text) {
  // Reads the first byte unchecked, so text must not be empty; both callers skip empty cells
  // first.
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  return length >= text.size();
}

// The VT100 line-drawing set as libvterm shows it, for the characters acsc names.
std::uint32_t LineDrawingChar(std::uint32_t c) {
  switch (c) {
    case 'j':
      return 0x2518;
    case 'k':
      return 0x2510;
    case 'l':
      return 0x250c;
    case 'm':
      return 0x2514;
    case 'q':
      return 0x2500;
    case 'x':
      return 0x2502;
    default:
      return c;
  }
}

// libvterm's width of a code point: 0 for what it joins to the character before, -1 for
// what it does not show as one character.
int EmulatorWidth(std::uint32_t point) {
  // One slot per code point, kept across calls; 99 marks one not measured yet.
  static std::vector<std::int8_t> known(0x110000, 99);
  static EmulatedTerminal scratch(1, 8);
  if (point >= known.size()) return -1;
  std::int8_t& width = known[point];
  if (width != 99) return width;
  // Clears the row and writes "a" first, so that a combining mark has something to join. The
  // cursor is at column 2 after the "a": a mark leaves it there (0), a wide character moves it to
  // 4 (2).
  scratch.Feed("\x1b[H\x1b[Ka" + Utf8(point));
  int shown = scratch.CursorColumn() - 2;
  // A character that moved the cursor must also stand in column 2 as itself; a replacement shown
  // in its place counts as -1.
  bool landed = shown == 0 || (shown > 0 && scratch.CharAt(1, 2) == point);
  width = static_cast<std::int8_t>(landed && shown <= 2 ? shown : -1);
  return width;
}

}  // namespace

std::vector<ShownChar> ShownChars(const std::vector<DisplayCell>& layout) {
  std::vector<ShownChar> chars;
  for (const DisplayCell& cell : layout) {
    if (cell.Text.empty() || cell.Width == 0) continue;
    bool single = SingleCharacter(cell.Text);
    int column = cell.Column;
    // Blanks and a final character each get a column: two blanks and "x" at column 5 become
    // entries at 5, 6 and 7, all of width 1.
    ForEachCodePoint(cell.Text, [&](std::uint32_t c) {
      chars.push_back(
          ShownChar{column, single ? cell.Width : 1, cell.LineDrawing ? LineDrawingChar(c) : c});
      ++column;
    });
  }
  return chars;
}

bool EmulatorAgreesOnWidths(const std::vector<DisplayCell>& layout, bool row_start) {
  // A combining mark with nothing before it takes a column of its own there.
  if (row_start && !layout.empty() && layout.front().Width == 0 && !layout.front().Text.empty())
    return false;
  for (const DisplayCell& cell : layout) {
    if (cell.Text.empty() || cell.LineDrawing) continue;
    int expected = SingleCharacter(cell.Text) ? cell.Width : 1;
    bool agrees = true;
    ForEachCodePoint(cell.Text, [&](std::uint32_t point) {
      // ASCII is taken to agree without a measurement.
      agrees = agrees && (point < 0x80 || EmulatorWidth(point) == expected);
    });
    if (!agrees) return false;
  }
  return true;
}

namespace {

// Aborts rather than using a test assertion, so it needs no test framework around it.
[[noreturn]] void FailAt(const EmulatedTerminal& terminal, int row, int column, std::uint32_t want,
                         int want_width, const char* what) {
  std::fprintf(stderr, "%s: terminal row %d column %d shows U+%04X width %d, not U+%04X width %d\n",
               what, row, column, terminal.CharAt(row, column), terminal.WidthAt(row, column), want,
               want_width);
  std::abort();
}

}  // namespace

void CheckShownRow(const EmulatedTerminal& terminal, int row, int limit,
                   const std::vector<ShownChar>& chars, int view_left, const char* what) {
  auto fail = [&](int column, std::uint32_t want, int want_width) {
    FailAt(terminal, row, column, want, want_width, what);
  };
  for (const ShownChar& c : chars) {
    // With view_left 10, layout column 12 is expected at terminal column 2.
    int column = c.Column - view_left;
    if (column < 1) continue;
    // Stopping here relies on chars being in ascending column order.
    if (column > limit) break;
    // A character of width 2 at column 80 would end at 81, past a limit of 80.
    if (column + c.Width - 1 > limit) {
      // A scroll may have brought the character whole into the bottom-right cell, which is
      // never written; else it is cut at the edge: blanks where it would begin.
      if (column + c.Width - 1 <= terminal.Columns() && terminal.CharAt(row, column) == c.Char &&
          terminal.WidthAt(row, column) == c.Width)
        break;
      for (int k = column; k <= limit; ++k)
        if (terminal.CharAt(row, k) != ' ') fail(k, ' ', 1);
      break;
    }
    if (terminal.CharAt(row, column) != c.Char || terminal.WidthAt(row, column) != c.Width)
      fail(column, c.Char, c.Width);
  }
}

void CheckBlankColumns(const EmulatedTerminal& terminal, int row, int first, int last,
                       const char* what) {
  // A first below 1 is raised to 1, and a first beyond last checks nothing.
  for (int column = std::max(first, 1); column <= last; ++column)
    if (terminal.CharAt(row, column) != ' ' || terminal.WidthAt(row, column) != 1)
      FailAt(terminal, row, column, ' ', 1, what);
}
