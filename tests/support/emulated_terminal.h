#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/display_text.h"

struct VTerm;
struct VTermScreen;

// A real terminal emulator (libvterm, UTF-8) of a given size, fed the bytes a console sends.
class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns);
  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // The first character of a cell (from 1), a blank for an empty one, and its width; a
  // wide character's right half reads as width 0.
  std::uint32_t CharAt(int row, int column) const;
  int WidthAt(int row, int column) const;
  // The row's UTF-8 text up to `columns` (all by default), combining marks with their
  // characters and trailing blanks left out.
  std::string Row(int row, int columns = 0) const;
  // From 1.
  int CursorRow() const;
  int CursorColumn() const;

 private:
  struct Free {
    void operator()(VTerm* vt) const;
  };
  std::unique_ptr<VTerm, Free> vt_;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
};

// What a terminal shows of a laid-out row: one entry per character that starts a column.
struct ShownChar {
  int Column;  // layout column, from 1
  int Width;   // 1 or 2
  std::uint32_t Char;
};

// The characters a row's layout puts on the terminal, combining marks left out (terminals
// differ in where they keep them); a line-drawing text reads as the VT100 set shows it.
std::vector<ShownChar> ShownChars(const std::vector<DisplayCell>& layout);

// False when libvterm gives some character of the layout a width other than the layout's
// (its tables and the C library's differ for newer characters): there the terminal cannot
// be expected to follow the layout. So too for a layout that starts a row with a combining
// mark.
bool EmulatorAgreesOnWidths(const std::vector<DisplayCell>& layout, bool row_start = true);

// Checks that terminal row `row`, from terminal column 1 to `limit`, shows `chars` moved
// left by `view_left` columns; a character that leaves off at the edge reads as blanks up
// to it, one that starts left of the view is not looked at. Aborts with a report if not.
void CheckShownRow(const EmulatedTerminal& terminal, int row, int limit,
                   const std::vector<ShownChar>& chars, int view_left, const char* what);

// Checks that terminal row `row` shows blanks from column `first` to `last`. Aborts with a
// report if not.
void CheckBlankColumns(const EmulatedTerminal& terminal, int row, int first, int last,
                       const char* what);
