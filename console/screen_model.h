#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

// One cell of the screen: a byte of text, or one of the frame glyphs.
struct Cell {
  std::uint8_t Byte = ' ';
  bool IsGlyph = false;  // Byte then holds a FrameGlyph
  // A blank that the same write goes on past (a name holding blanks): inside a text, not
  // the gap after it.
  bool WithinText = false;

  bool operator==(const Cell&) const = default;
};

// A block of whole rows that scrolled: by +1 up (a row left at the top), by -1 down.
struct ScrollEvent {
  std::int16_t Top;
  std::int16_t Bottom;
  std::int16_t Lines;
};

// The 80 by 25 cell grid with one active window and a cursor: the window semantics that
// both consoles share. Every operation keeps the cursor inside the window.
class ScreenModel {
 public:
  static constexpr std::int16_t kColumns = 80;
  static constexpr std::int16_t kRows = 25;

  ScreenModel();

  void SetTextWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
  void MoveCursor(std::int16_t column, std::int16_t row);
  std::int16_t CursorColumn() const { return static_cast<std::int16_t>(cursor_x_ - left_ + 1); }
  std::int16_t CursorRow() const { return static_cast<std::int16_t>(cursor_y_ - top_ + 1); }
  void ClearWindow();
  void ClearToLineEnd();
  void InsertLine();
  void DeleteLine();
  void Write(std::string_view text);
  void WriteGlyph(FrameGlyph glyph);
  void WriteLineEnd();

  // Screen positions (from 1), for renderers and tests.
  const Cell& At(std::int16_t column, std::int16_t row) const;
  std::int16_t ScreenCursorColumn() const { return cursor_x_; }
  std::int16_t ScreenCursorRow() const { return cursor_y_; }
  std::int16_t WindowTop() const { return top_; }
  std::int16_t WindowBottom() const { return bottom_; }
  // The row's bytes, frame glyphs as their UTF-8 box-drawing characters.
  std::string RowText(std::int16_t row) const;

  // Scrolls that happened since the last call, oldest first, so that a terminal can
  // move whole lines instead of repainting them.
  std::vector<ScrollEvent> TakeScrolls();

 private:
  void PutCell(Cell cell);
  void NextLine();
  void ScrollRows(std::int16_t top, std::int16_t bottom, std::int16_t lines);
  Cell& CellAt(std::int16_t column, std::int16_t row);

  std::array<Cell, kColumns * kRows> cells_{};
  std::int16_t left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
  std::int16_t cursor_x_ = 1, cursor_y_ = 1;
  std::vector<ScrollEvent> scrolls_;
};

// The UTF-8 form of a frame glyph.
std::string_view FrameGlyphText(FrameGlyph glyph);
