/*
 * Draws the frame and the rows of names through the console. PaintRow paints the cells of one row
 * wherever the cursor stands, so it serves plain line-by-line printing in PrintNameGrid as well as
 * the rows of a scrolling window.
 */
#include "picker/painting.h"

namespace {

void WriteEdge(Console& console, std::int16_t left, std::int16_t right) {
  // Leaves room for both corners: edges 1 and 79 give 77 glyphs.
  for (std::int16_t x = static_cast<std::int16_t>(left + 1); x <= right - 1; ++x)
    console.WriteFrameGlyph(FrameGlyph::Horizontal);
}

}  // namespace

void DrawFrame(Console& console, std::int16_t top, std::int16_t bottom, std::int16_t left,
               std::int16_t right, std::string_view title) {
  console.MoveCursor(left, top);
  console.WriteFrameGlyph(FrameGlyph::TopLeft);
  WriteEdge(console, left, right);
  console.WriteFrameGlyph(FrameGlyph::TopRight);
  auto length = static_cast<std::int16_t>(title.size());
  // Written over the edge just drawn. Between columns 1 and 79, a title of 77 starts at 40 - 38 =
  // 2 and ends at 78, just inside the corners.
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

void PaintRow(Console& console, const NameGrid& grid, bool select_mode, std::int16_t row) {
  std::int16_t y = console.CursorRow();
  for (std::int16_t c = 1; c <= grid.ColumnCount; ++c) {
    console.MoveCursor(grid.ColumnX[static_cast<std::size_t>(c)], y);
    // Entries run down the columns: with 40 rows, row 3 of column 2 is entry 3 + 40 = 43.
    const NameEntry& entry = grid.Names[static_cast<std::int16_t>(row + (c - 1) * grid.RowCount)];
    if (select_mode) console.Write(entry.Selected ? "s" : "-");
    console.Write(" ");
    console.Write(entry.Name());
  }
}

void PrintNameGrid(Console& console, const NameGrid& grid, bool select_mode) {
  for (std::int16_t r = 1; r <= grid.RowCount; ++r) {
    PaintRow(console, grid, select_mode, r);
    console.WriteLineEnd();
  }
  console.Flush();
}
