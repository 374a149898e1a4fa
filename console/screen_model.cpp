/*
 * Keeps a grid of cells in memory and applies window-relative console operations to it. The window
 * and cursor are held in screen positions, and callers' columns and rows are converted on the way
 * in. Text and glyphs take one path: each cell is put at the cursor, which may wrap to the next
 * line and so scroll the window. Scrolls change the cells at once and are also queued until a
 * caller takes them.
 */
#include "console/screen_model.h"

#include <algorithm>

ScreenModel::ScreenModel() {
  cells_.fill(Cell{});
}

Cell& ScreenModel::CellAt(std::int16_t column, std::int16_t row) {
  return cells_[static_cast<std::size_t>(row - 1) * kColumns +
                static_cast<std::size_t>(column - 1)];
}

// Rows are stored one after another, so column 1 of row 2 is index 80. The position is not
// range-checked.
const Cell& ScreenModel::At(std::int16_t column, std::int16_t row) const {
  return cells_[static_cast<std::size_t>(row - 1) * kColumns +
                static_cast<std::size_t>(column - 1)];
}

void ScreenModel::SetTextWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                                std::int16_t bottom) {
  // A bad rectangle is ignored whole: the old window and cursor stay.
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom)
    return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_x_ = left;
  cursor_y_ = top;
}

void ScreenModel::MoveCursor(std::int16_t column, std::int16_t row) {
  // Limits are the window's size: with columns 10 to 20, column 11 is the last accepted, and
  // column 3 becomes screen column 12.
  if (column < 1 || row < 1 || column > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  cursor_x_ = static_cast<std::int16_t>(left_ + column - 1);
  cursor_y_ = static_cast<std::int16_t>(top_ + row - 1);
}

void ScreenModel::ClearWindow() {
  for (std::int16_t y = top_; y <= bottom_; ++y)
    std::fill(&CellAt(left_, y), &CellAt(right_, y) + 1, Cell{});
  cursor_x_ = left_;
  cursor_y_ = top_;
}

void ScreenModel::ClearToLineEnd() {
  // Clears nothing while the cursor rests past the right edge.
  for (std::int16_t x = cursor_x_; x <= right_; ++x) CellAt(x, cursor_y_) = Cell{};
}

void ScreenModel::ScrollRows(std::int16_t top, std::int16_t bottom, std::int16_t lines) {
  if (top > bottom) return;
  // Each direction starts at the end whose row is dropped, so every row is copied before it is
  // overwritten.
  if (lines > 0) {
    for (std::int16_t y = top; y < bottom; ++y)
      for (std::int16_t x = left_; x <= right_; ++x) CellAt(x, y) = CellAt(x, y + 1);
    for (std::int16_t x = left_; x <= right_; ++x) CellAt(x, bottom) = Cell{};
  } else {
    for (std::int16_t y = bottom; y > top; --y)
      for (std::int16_t x = left_; x <= right_; ++x) CellAt(x, y) = CellAt(x, y - 1);
    for (std::int16_t x = left_; x <= right_; ++x) CellAt(x, top) = Cell{};
  }
  scrolls_.push_back(ScrollEvent{top, bottom, lines});
}

void ScreenModel::InsertLine() {
  ScrollRows(cursor_y_, bottom_, -1);
}

void ScreenModel::DeleteLine() {
  ScrollRows(cursor_y_, bottom_, 1);
}

void ScreenModel::NextLine() {
  cursor_x_ = left_;
  // On the bottom row the cursor stays and the window's text moves up instead.
  if (cursor_y_ < bottom_)
    ++cursor_y_;
  else
    ScrollRows(top_, bottom_, 1);
}

void ScreenModel::PutCell(Cell cell) {
  if (cursor_x_ > right_) NextLine();
  CellAt(cursor_x_, cursor_y_) = cell;
  ++cursor_x_;
  // The cursor may rest one past the right edge until the next character lands, so that
  // a row filled to its last column does not scroll the window by itself.
}

void ScreenModel::Write(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In "ab c " the last non-blank is at 3, so the blank at 2 is within the text and the one at 4
    // is not. A text of blanks alone has none within.
    bool within = text[i] == ' ' && last != std::string_view::npos && i < last;
    PutCell(Cell{static_cast<std::uint8_t>(text[i]), false, within});
  }
}

void ScreenModel::WriteGlyph(FrameGlyph glyph) {
  PutCell(Cell{static_cast<std::uint8_t>(glyph), true});
}

void ScreenModel::WriteLineEnd() {
  NextLine();
}

std::vector<ScrollEvent> ScreenModel::TakeScrolls() {
  std::vector<ScrollEvent> taken;
  // The swap empties the queue, so each scroll is handed out once.
  taken.swap(scrolls_);
  return taken;
}

std::string_view FrameGlyphText(FrameGlyph glyph) {
  switch (glyph) {
    case FrameGlyph::TopLeft:
      return "\u2554";
    case FrameGlyph::TopRight:
      return "\u2557";
    case FrameGlyph::BottomLeft:
      return "\u255a";
    case FrameGlyph::BottomRight:
      return "\u255d";
    case FrameGlyph::Horizontal:
      return "\u2550";
    case FrameGlyph::Vertical:
      return "\u2551";
  }
  return "?";
}

std::string ScreenModel::RowText(std::int16_t row) const {
  std::string text;
  // A glyph adds several bytes, so the text can be longer than 80 bytes.
  for (std::int16_t x = 1; x <= kColumns; ++x) {
    const Cell& cell = At(x, row);
    if (cell.IsGlyph)
      text += FrameGlyphText(static_cast<FrameGlyph>(cell.Byte));
    else
      text += static_cast<char>(cell.Byte);
  }
  return text;
}
