/*
 * Turns a name grid and the navigator's recorded moves into console calls. Every row of names goes
 * through PaintRow, which writes on whatever row the cursor stands, so its callers see to the
 * cursor first. The frame and help line are drawn in screen cells, before SelectNames sets the
 * list window; the scrolled rows and moves are then placed in that window's own cells.
 */
#include "picker/painting.h"

#include <algorithm>

#include "picker/screen_geometry.h"

namespace {

const char kHelpLine[] =
    " Use:  \"s\" to select;  \" \" to deselect;  \"CR\" when done;  \"ESC\" to abort.";

// Fills the cells between two corners from the cursor on; left and right only set the count, so 1
// and 79 give 77 glyphs.
void WriteEdge(Console& console, std::int16_t left, std::int16_t right) {
  for (std::int16_t x = static_cast<std::int16_t>(left + 1); x <= right - 1; ++x)
    console.WriteFrameGlyph(FrameGlyph::Horizontal);
}

// The mark before a name in select mode. A blank cell after the last name shows one too.
std::string_view MarkGlyph(const NameEntry& entry) {
  return entry.Selected ? "s" : "-";
}

void DrawMove(Console& console, const NameGrid& grid, bool select_mode, const ScreenMove& move) {
  switch (move.What) {
    case ScreenMove::Kind::Cursor:
      console.MoveCursor(move.X, move.ScreenRow);
      break;
    case ScreenMove::Kind::ScrollUp:
      // With the window's first row deleted, row 21 is free for the new row, and PaintRow reads
      // that row back from the cursor.
      console.MoveCursor(move.X, 1);
      console.DeleteLine();
      console.MoveCursor(1, kListRows);
      PaintRow(console, grid, select_mode, move.Row);
      break;
    case ScreenMove::Kind::ScrollDown:
      console.MoveCursor(1, 1);
      console.InsertLine();
      PaintRow(console, grid, select_mode, move.Row);
      break;
    case ScreenMove::Kind::Mark:
      // Outside select mode the cursor stands on the blank before the name.
      console.Write(select_mode ? MarkGlyph(grid.Names[move.Row]) : " ");
      console.Flush();
      console.MoveCursor(static_cast<std::int16_t>(console.CursorColumn() - 1),
                         console.CursorRow());
      break;
  }
}

}  // namespace

void DrawFrame(Console& console, std::int16_t top, std::int16_t bottom, std::int16_t left,
               std::int16_t right, std::string_view title) {
  console.MoveCursor(left, top);
  console.WriteFrameGlyph(FrameGlyph::TopLeft);
  WriteEdge(console, left, right);
  console.WriteFrameGlyph(FrameGlyph::TopRight);
  auto length = static_cast<std::int16_t>(title.size());
  // Written over the finished edge. Between 1 and 79 the middle is 40, so a title of 77 bytes
  // starts at 40 - 38 = 2 and just clears both corners.
  console.MoveCursor(static_cast<std::int16_t>((left + right) / 2 - length / 2), top);
  console.Write(title);
  for (std::int16_t row = static_cast<std::int16_t>(top + 1); row <= bottom - 1; ++row) {
    console.MoveCursor(left, row);
    console.WriteFrameGlyph(FrameGlyph::Vertical);
    console.MoveCursor(right, row);
    console.WriteFrameGlyph(FrameGlyph::Vertical);
  }
  console.MoveCursor(left, bottom);
  console.WriteFrameGlyph(FrameGlyph::BottomLeft);
  WriteEdge(console, left, right);
  console.WriteFrameGlyph(FrameGlyph::BottomRight);
  console.Flush();
}

void DrawSelectionFrame(Console& console, std::string_view title) {
  DrawFrame(console, kFrameBox.Top, kFrameBox.Bottom, kFrameBox.Left, kFrameBox.Right, title);
  console.MoveCursor(1, kHelpRow);
  console.Write(kHelpLine);
  console.Flush();
}

void PaintRow(Console& console, const NameGrid& grid, bool select_mode, std::int16_t row) {
  std::int16_t y = console.CursorRow();
  for (std::int16_t c = 1; c <= grid.ColumnCount; ++c) {
    console.MoveCursor(grid.ColumnX[static_cast<std::size_t>(c)], y);
    // Names run down each column, counted from 1: with 30 rows, row 5 of column 3 is entry 5 + 2 *
    // 30 = 65. Cells past the last name are read too, so Names needs an entry for every cell of
    // the grid.
    const NameEntry& entry = grid.Names[static_cast<std::int16_t>(row + (c - 1) * grid.RowCount)];
    if (select_mode) console.Write(MarkGlyph(entry));
    console.Write(" ");
    console.Write(entry.Name());
  }
}

void PaintFirstRows(Console& console, const NameGrid& grid, bool select_mode) {
  for (std::int16_t r = 1; r <= std::min(kListRows, grid.RowCount); ++r) {
    console.MoveCursor(1, r);
    PaintRow(console, grid, select_mode, r);
  }
}

void PrintNameGrid(Console& console, const NameGrid& grid, bool select_mode) {
  for (std::int16_t r = 1; r <= grid.RowCount; ++r) {
    PaintRow(console, grid, select_mode, r);
    console.WriteLineEnd();
  }
  console.Flush();
}

void DrawMoves(Console& console, const NameGrid& grid, bool select_mode, ScreenMoves& moves) {
  for (const ScreenMove& move : moves) DrawMove(console, grid, select_mode, move);
  // NavigateNames draws from the same list after the next key, so moves left in it could be drawn
  // twice.
  moves.clear();
}
