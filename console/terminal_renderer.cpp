#include "console/terminal_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

TerminalRenderer::TerminalRenderer(TerminalCaps caps, TextCharset charset, GlyphForms glyphs)
    : caps_(std::move(caps)),
      cursor_address_(caps_.CursorAddress),
      column_address_(caps_.ColumnAddress),
      cursor_right_(caps_.CursorRight),
      corner_(CornerFor(caps_)),
      charset_(charset),
      glyphs_(std::move(glyphs)) {
  blank_.Cells.fill(Cell{});
  LayOutRowCells(blank_.Cells, charset_, glyphs_, RowPadding::AtGapsAndGlyphs, blank_.Layout);
  shown_.fill(blank_);
}

TerminalRenderer::ShownRow TerminalRenderer::Unknown() const {
  ShownRow unknown = blank_;
  unknown.Known = false;
  return unknown;
}

void TerminalRenderer::SetSize(int rows, int columns) {
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  clear_pending_ = true;
}

int TerminalRenderer::VisibleRows() const {
  return std::min<int>(rows_, ScreenModel::kRows);
}

TerminalRenderer::View TerminalRenderer::ViewFor(const ScreenModel& model) const {
  View view;
  if (rows_ < ScreenModel::kRows)
    view.Top = std::clamp(model.ScreenCursorRow() - rows_, 0, ScreenModel::kRows - rows_);
  if (columns_ < ScreenModel::kColumns) view.Left = ViewLeftFor(model);
  return view;
}

namespace {

using RowCells = std::array<Cell, ScreenModel::kColumns>;

RowCells CellsOf(const ScreenModel& model, int row) {
  RowCells cells;
  std::copy_n(&model.At(1, static_cast<std::int16_t>(row)), cells.size(), cells.begin());
  return cells;
}

// The screen column where the cell that starts at column x ends. The renderer sees cells,
// not the grid: the cell is the mark (or blank) at x, one blank, and the name up to the next
// two blanks that are not within it, a frame glyph or the screen's edge. The grid leaves at
// least two blanks after a name.
int CellEnd(const RowCells& cells, int x) {
  auto at = [&](int k) -> const Cell& { return cells[static_cast<std::size_t>(k - 1)]; };
  auto blank = [&](int k) {
    return k > ScreenModel::kColumns || (!at(k).IsGlyph && at(k).Byte == ' ');
  };
  int end = std::min<int>(x + 1, ScreenModel::kColumns);
  for (int k = x + 2; k <= ScreenModel::kColumns; ++k) {
    if (at(k).IsGlyph || (blank(k) && !at(k).WithinText && blank(k + 1))) break;
    end = k;
  }
  return end;
}

}  // namespace

int TerminalRenderer::ViewLeftFor(const ScreenModel& model) const {
  RowCells cells = CellsOf(model, model.ScreenCursorRow());
  LaidRow layout;
  LayOutRowCells(cells, charset_, glyphs_, RowPadding::AtGapsAndGlyphs, layout);
  int x = model.ScreenCursorColumn();
  if (x > ScreenModel::kColumns)
    return std::max(layout.back().Column + layout.back().Width - columns_, 0);
  int end = CellEnd(cells, x);
  int first = layout[static_cast<std::size_t>(x - 1)].Column;
  int last = first;
  for (int k = x; k <= end; ++k) {
    const LaidCell& cell = layout[static_cast<std::size_t>(k - 1)];
    last = std::max(last, cell.Column + cell.Width - 1);
  }
  return std::clamp(last - columns_, 0, first - 1);
}

TerminalRenderer::Corner TerminalRenderer::CornerFor(const TerminalCaps& caps) {
  if (!caps.AutoMargins || caps.WrapPending) return Corner::Written;
  return caps.InsertCharacter.empty() ? Corner::LeftAlone : Corner::ByInsert;
}

int TerminalRenderer::PaintLimit(int row) const {
  return row == rows_ && corner_ != Corner::Written ? columns_ - 1 : columns_;
}

std::string TerminalRenderer::CursorAddress(int row, int column) const {
  std::string address;
  cursor_address_.AppendTo(address, row - 1, column - 1);
  return address;
}

std::size_t TerminalRenderer::CursorAddressSize(int row, int column) const {
  return cursor_address_.Size(row - 1, column - 1);
}

void TerminalRenderer::MoveOnRow(int column, std::string& out) const {
  // The candidates by their sizes first: only the one chosen is formatted.
  enum class Move { Address, Column, Right, Return, ReturnRight };
  Move best = Move::Address;
  std::size_t best_size = CursorAddressSize(cursor_row_, column);
  auto consider = [&](Move move, std::size_t size) {
    if (size > 0 && size < best_size) {
      best = move;
      best_size = size;
    }
  };
  consider(Move::Column, column_address_.Size(column - 1));
  if (column > cursor_column_) consider(Move::Right, cursor_right_.Size(column - cursor_column_));
  if (!caps_.CarriageReturn.empty()) {
    if (column == 1) consider(Move::Return, caps_.CarriageReturn.size());
    if (column > 1 && !caps_.CursorRight.empty())
      consider(Move::ReturnRight, caps_.CarriageReturn.size() + cursor_right_.Size(column - 1));
  }
  switch (best) {
    case Move::Address:
      cursor_address_.AppendTo(out, cursor_row_ - 1, column - 1);
      break;
    case Move::Column:
      column_address_.AppendTo(out, column - 1);
      break;
    case Move::Right:
      cursor_right_.AppendTo(out, column - cursor_column_);
      break;
    case Move::Return:
      out += caps_.CarriageReturn;
      break;
    case Move::ReturnRight:
      out += caps_.CarriageReturn;
      cursor_right_.AppendTo(out, column - 1);
      break;
  }
}

void TerminalRenderer::MoveTo(int row, int column, std::string& out) {
  if (row == cursor_row_ && column == cursor_column_) return;
  if (row == cursor_row_ && cursor_column_ > 0 && cursor_column_ <= columns_)
    MoveOnRow(column, out);
  else
    cursor_address_.AppendTo(out, row - 1, column - 1);
  cursor_row_ = row;
  cursor_column_ = column;
}

void TerminalRenderer::TerminalLost() {
  clear_pending_ = true;
  region_top_ = region_bottom_ = 0;
  line_drawing_ = false;
  line_drawing_enabled_ = false;
  normal_charset_ = false;
}

void TerminalRenderer::SetLineDrawing(bool on, std::string& out) {
  if (on == line_drawing_) return;
  // Some terminals show the set only once it is enabled, whatever ran before.
  if (on && !line_drawing_enabled_) {
    out += caps_.EnableLineDrawing;
    line_drawing_enabled_ = true;
  }
  out += on ? caps_.EnterLineDrawing : caps_.ExitLineDrawing;
  line_drawing_ = on;
}

void TerminalRenderer::Clear(std::string& out) {
  // Whatever ran before may have left another set on: names and texts are not lines.
  if (!normal_charset_) {
    out += caps_.NormalCharset;
    normal_charset_ = true;
    line_drawing_ = false;
  }
  SetLineDrawing(false, out);
  // A region left from another size would confine the scrolls to come.
  if (!caps_.ScrollRegion.empty()) SetRegion(1, rows_, out);
  if (caps_.ClearScreen.empty()) {
    // Without a clear, paint every cell.
    shown_.fill(Unknown());
    cursor_row_ = cursor_column_ = 0;
    return;
  }
  out += caps_.ClearScreen;
  shown_.fill(blank_);
  cursor_row_ = cursor_column_ = 1;
}

void TerminalRenderer::Render(ScreenModel& model, std::string& out) {
  std::vector<ScrollEvent> scrolls = model.TakeScrolls();
  View view = ViewFor(model);
  if (!(view == View{view_top_, view_left_})) {
    // A pan moves every row or column the terminal shows: painting them on a cleared
    // terminal costs about what moving them would.
    view_top_ = view.Top;
    view_left_ = view.Left;
    clear_pending_ = true;
  }
  if (clear_pending_) {
    Clear(out);
    clear_pending_ = false;
    PrepareRegion(model, out);
    PaintRows(model, out);
    return;
  }
  if (scrolls.empty()) {
    PrepareRegion(model, out);
    PaintRows(model, out);
    return;
  }
  // Moving the rows pays when few come into view; after a page of them, repainting the
  // rows where they stand often sends less, as names in order look alike. Send the shorter.
  TerminalRenderer moved = *this;
  std::string by_scrolling;
  moved.ApplyScrolls(std::move(scrolls), by_scrolling);
  moved.PaintRows(model, by_scrolling);
  std::string in_place;
  PaintRows(model, in_place);
  if (by_scrolling.size() < in_place.size()) {
    *this = std::move(moved);
    out += by_scrolling;
  } else {
    out += in_place;
  }
}

void TerminalRenderer::PrepareRegion(const ScreenModel& model, std::string& out) {
  int top = std::max(model.WindowTop() - view_top_, 1);
  int bottom = std::min(model.WindowBottom() - view_top_, VisibleRows());
  if (caps_.ScrollRegion.empty() || top >= bottom) return;
  SetRegion(top, bottom, out);
}

void TerminalRenderer::SetRegion(int top, int bottom, std::string& out) {
  if (region_top_ == top && region_bottom_ == bottom) return;
  out += FormatCap(caps_.ScrollRegion, top - 1, bottom - 1);
  region_top_ = top;
  region_bottom_ = bottom;
  // Setting the region homes the cursor on most terminals.
  cursor_row_ = cursor_column_ = 0;
}

void TerminalRenderer::PaintRows(const ScreenModel& model, std::string& out) {
  for (int row = 1; row <= VisibleRows(); ++row) {
    const Cell* cells = &model.At(1, static_cast<std::int16_t>(row + view_top_));
    ShownRow& shown = shown_[static_cast<std::size_t>(row - 1)];
    // Cells are bytes and flags without padding: equal bytes are equal cells.
    if (shown.Known && shown.StaleColumn == 0 &&
        std::memcmp(cells, shown.Cells.data(), sizeof shown.Cells) == 0)
      continue;
    ShownRow& next = next_row_;
    std::copy_n(cells, next.Cells.size(), next.Cells.begin());
    next.Known = true;
    next.StaleColumn = 0;
    LayOutRowCells(next.Cells, charset_, glyphs_, RowPadding::AtGapsAndGlyphs, next.Layout);
    PaintRow(row, next, out);
    shown = next;
  }
  SetLineDrawing(false, out);
  PlaceCursor(model, out);
}

void TerminalRenderer::ApplyScrolls(std::vector<ScrollEvent> scrolls, std::string& out) {
  std::size_t i = 0;
  while (i < scrolls.size()) {
    // Runs of scrolls of one block in one direction move at once.
    const ScrollEvent& first = scrolls[i];
    int lines = 0;
    while (i < scrolls.size() && scrolls[i].Top == first.Top && scrolls[i].Bottom == first.Bottom &&
           (scrolls[i].Lines > 0) == (first.Lines > 0)) {
      lines += scrolls[i].Lines;
      ++i;
    }
    // Where the terminal cannot move the rows, the paint below repaints them. Rows that
    // scroll in from outside the view are painted there too.
    HardwareScroll(std::max(first.Top - view_top_, 1), first.Bottom - view_top_, lines, out);
  }
}

bool TerminalRenderer::HardwareScroll(int top, int bottom, int lines, std::string& out) {
  bottom = std::min(bottom, VisibleRows());
  if (top > bottom) return true;
  int count = std::abs(lines);
  if (count == 0) return true;
  if (count >= bottom - top + 1) return false;
  SetLineDrawing(false, out);
  // A region's scroll keeps track of the cursor itself; line edits leave it at an edge of
  // the terminal's choosing, so it counts as unknown.
  if (!ScrollWithRegion(top, bottom, lines, out)) {
    if (!ScrollWithLineEdits(top, bottom, lines, out)) return false;
    cursor_row_ = cursor_column_ = 0;
  }
  ShiftShownRows(top, bottom, lines);
  // The terminal's last row may lack its bottom-right cell; moved up, that cell needs
  // painting.
  if (lines > 0 && bottom == rows_ && columns_ <= ScreenModel::kColumns &&
      corner_ != Corner::Written)
    shown_[static_cast<std::size_t>(bottom - count - 1)].StaleColumn = columns_;
  return true;
}

namespace {

void Repeat(const std::string& text, int count, std::string& out) {
  for (int i = 0; i < count; ++i) out += text;
}

// Moves count lines with the counted capability where there is one and it saves bytes.
void CountedOrRepeated(const std::string& counted, const std::string& single, int count,
                       std::string& out) {
  if (!counted.empty() && (count > 1 || single.empty()))
    out += FormatCap(counted, count);
  else
    Repeat(single, count, out);
}

}  // namespace

bool TerminalRenderer::ScrollWithRegion(int top, int bottom, int lines, std::string& out) {
  bool forward = lines > 0;
  const std::string& single = forward ? caps_.ScrollForward : caps_.ScrollReverse;
  const std::string& counted = forward ? caps_.ScrollForwardN : caps_.ScrollReverseN;
  if (caps_.ScrollRegion.empty() || (single.empty() && counted.empty())) return false;
  SetRegion(top, bottom, out);
  // ind and ri work from anywhere on the region's edge row and leave the column alone.
  int edge = forward ? bottom : top;
  if (cursor_row_ != edge || cursor_column_ < 1 || cursor_column_ > columns_) MoveTo(edge, 1, out);
  CountedOrRepeated(counted, single, std::abs(lines), out);
  if (line_feed_returns_) cursor_column_ = 0;
  return true;
}

bool TerminalRenderer::ScrollWithLineEdits(int top, int bottom, int lines, std::string& out) {
  bool single = !caps_.InsertLine.empty() && !caps_.DeleteLine.empty();
  bool counted = !caps_.InsertLines.empty() && !caps_.DeleteLines.empty();
  if (!single && !counted) return false;
  // Line edits outside a region that another window left would be ignored.
  if (!caps_.ScrollRegion.empty()) SetRegion(1, rows_, out);
  auto remove = [&](int n) {
    CountedOrRepeated(counted ? caps_.DeleteLines : "", caps_.DeleteLine, n, out);
  };
  auto insert = [&](int n) {
    CountedOrRepeated(counted ? caps_.InsertLines : "", caps_.InsertLine, n, out);
  };
  // Deleting and inserting lines moves every row below too; the pair of edits puts the
  // rows below the block back where they were.
  int count = std::abs(lines);
  if (lines > 0) {
    MoveTo(top, 1, out);
    remove(count);
    if (bottom < rows_) {
      MoveTo(bottom - count + 1, 1, out);
      insert(count);
    }
  } else {
    if (bottom < rows_) {
      MoveTo(bottom - count + 1, 1, out);
      remove(count);
    }
    MoveTo(top, 1, out);
    insert(count);
  }
  return true;
}

void TerminalRenderer::ShiftShownRows(int top, int bottom, int lines) {
  auto row = [&](int r) -> ShownRow& { return shown_[static_cast<std::size_t>(r - 1)]; };
  int count = std::abs(lines);
  if (lines > 0) {
    for (int r = top; r <= bottom - count; ++r) row(r) = row(r + count);
    for (int r = bottom - count + 1; r <= bottom; ++r) row(r) = blank_;
  } else {
    for (int r = bottom; r >= top + count; --r) row(r) = row(r - count);
    for (int r = top; r < top + count; ++r) row(r) = blank_;
  }
}

std::size_t TerminalRenderer::GapMoveBytes(int from, int to) const {
  from = std::max(from, 1);
  to = std::max(to, from + 1);
  std::size_t best = CursorAddressSize(1, to);
  for (std::size_t candidate : {column_address_.Size(to - 1), cursor_right_.Size(to - from)})
    if (candidate > 0 && candidate < best) best = candidate;
  return best;
}

void TerminalRenderer::PaintRow(int row, const ShownRow& next, std::string& out) {
  const ShownRow& old = shown_[static_cast<std::size_t>(row - 1)];
  const LaidRow& now = next.Layout;
  std::size_t n = now.size();
  Changed changed{};
  auto stale = [&](const LaidCell& cell) {
    int column = ViewColumn(cell);
    return cell.Width > 0 && column <= old.StaleColumn &&
           old.StaleColumn <= column + cell.Width - 1;
  };
  if (!old.Known) {
    changed.fill(true);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      changed[i] =
          !SameLaidCell(old.Layout[i], now[i], glyphs_) || (old.StaleColumn != 0 && stale(now[i]));
    // The terminal keeps a mark on its character until the character is written again.
    for (std::size_t i = n; i-- > 1;)
      if (changed[i] && old.Layout[i].Joined) changed[i - 1] = true;
  }

  std::size_t blank_tail = BlankTail(now);
  std::size_t i = 0;
  while (i < n) {
    if (!changed[i]) {
      ++i;
      continue;
    }
    // A character's later bytes and combining marks are sent with the cell they join.
    std::size_t first = i;
    while (first > 0 && now[first].Joined) --first;
    std::size_t end = i + 1;
    for (;;) {
      while (end < n && (changed[end] || now[end].Joined)) ++end;
      std::size_t next_change = end;
      while (next_change < n && !changed[next_change]) ++next_change;
      if (next_change == n) break;
      // Sending a short gap of equal cells again is cheaper than moving over it.
      std::size_t gap_bytes = 0;
      for (std::size_t k = end; k < next_change; ++k) gap_bytes += LaidTextSize(now[k], glyphs_);
      if (gap_bytes > GapMoveBytes(ViewColumn(now[end]), ViewColumn(now[next_change]))) break;
      end = next_change;
    }
    PaintRun(row, now, first, end, blank_tail, out);
    i = end;
  }
  ClearPastLayout(row, old, now, out);
  if (row == rows_ && corner_ == Corner::ByInsert) PaintCornerByInsert(row, now, changed, out);
}

void TerminalRenderer::PaintCornerByInsert(int row, const LaidRow& cells, const Changed& changed,
                                           std::string& out) {
  // The cell that starts at a column and is one character one column wide, with no mark
  // joined to it.
  auto single = [&](int column) -> std::size_t {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const LaidCell& cell = cells[i];
      std::size_t size = LaidTextSize(cell, glyphs_);
      if (ViewColumn(cell) != column || size == 0) continue;
      bool alone = i + 1 == cells.size() || !cells[i + 1].Joined;
      bool padded = size > 1 && (cell.Pad > 0 || LaidBody(cell, glyphs_)[0] == ' ');
      return cell.Width == 1 && !cell.Joined && alone && !padded ? i : cells.size();
    }
    return cells.size();
  };
  if (columns_ < 2) return;
  std::size_t corner = single(columns_);
  std::size_t before = single(columns_ - 1);
  if (corner == cells.size() || before == cells.size() || !changed[corner]) return;
  MoveTo(row, columns_ - 1, out);
  SetLineDrawing(cells[corner].LineDrawing, out);
  AppendLaidText(cells[corner], glyphs_, out);
  cursor_column_ = columns_;
  MoveTo(row, columns_ - 1, out);
  out += caps_.InsertCharacter;
  SetLineDrawing(cells[before].LineDrawing, out);
  AppendLaidText(cells[before], glyphs_, out);
  cursor_column_ = columns_;
}

namespace {

// The layout column where a row's last character ends.
template <typename Row>
int LayoutEnd(const Row& cells) {
  return cells.back().Column + cells.back().Width - 1;
}

}  // namespace

void TerminalRenderer::ClearPastLayout(int row, const ShownRow& old, const LaidRow& now,
                                       std::string& out) {
  int first = std::max(LayoutEnd(now) - view_left_ + 1, 1);
  int last =
      std::min(old.Known ? std::max(LayoutEnd(old.Layout) - view_left_, old.StaleColumn) : columns_,
               PaintLimit(row));
  if (first > last) return;
  // A character of the old row that reaches past the new end, even by its right half: a
  // narrow one written over a wide one's left half leaves that half blank on xterm, but
  // another terminal may keep it.
  auto shown_past = [&](const LaidCell& cell) {
    return ViewColumn(cell) + cell.Width - 1 >= first &&
           (cell.LineDrawing || !LaidTextBlank(cell, glyphs_));
  };
  if (old.Known && old.StaleColumn < first &&
      std::none_of(old.Layout.begin(), old.Layout.end(), shown_past))
    return;
  MoveTo(row, first, out);
  SetLineDrawing(false, out);
  int blanks = last - first + 1;
  if (!caps_.ClearToLineEnd.empty() &&
      caps_.ClearToLineEnd.size() <= static_cast<std::size_t>(blanks)) {
    out += caps_.ClearToLineEnd;
    return;
  }
  out.append(static_cast<std::size_t>(blanks), ' ');
  cursor_column_ += blanks;
  // Past the last column the cursor may wait to wrap, or have wrapped.
  if (cursor_column_ > columns_) cursor_row_ = cursor_column_ = 0;
}

std::size_t TerminalRenderer::BlankTail(const LaidRow& cells) const {
  std::size_t tail = cells.size();
  while (tail > 0 && !cells[tail - 1].LineDrawing && LaidTextBlank(cells[tail - 1], glyphs_))
    --tail;
  return tail;
}

void TerminalRenderer::PaintLeftEdge(int row, const LaidCell& laid, int limit, std::string& out) {
  DisplayCell cell = ToDisplayCell(laid, glyphs_);
  int shown = ViewColumn(laid) + laid.Width - 1;
  MoveTo(row, 1, out);
  // Padding blanks come before the one character they pad; a wide character cut by the
  // edge shows as blanks, and so does a character past the right edge of a narrow view.
  std::size_t text = cell.Text.find_first_not_of(' ');
  bool padded = text != std::string::npos && text > 0 && shown <= limit;
  int blanks = std::min(shown, limit) - (padded ? 1 : 0);
  SetLineDrawing(padded && cell.LineDrawing, out);
  out.append(static_cast<std::size_t>(std::max(blanks, 0)), ' ');
  if (padded) out += cell.Text.substr(text);
  cursor_column_ += std::min(shown, limit);
}

void TerminalRenderer::PaintRun(int row, const LaidRow& cells, std::size_t first, std::size_t end,
                                std::size_t blank_tail, std::string& out) {
  int limit = PaintLimit(row);
  bool lead_shown = false;  // whether a joined cell's character went out whole
  for (std::size_t k = first; k < end; ++k) {
    const LaidCell& cell = cells[k];
    if (LaidTextSize(cell, glyphs_) == 0) continue;
    if (cell.Joined && !lead_shown) continue;
    // A combining mark goes out with the character it joins, just sent; after the view's last
    // column too, where the cursor waits there rather than wrapping.
    if (cell.Joined && cell.Width == 0) {
      if (ViewColumn(cell) > limit && corner_ != Corner::Written) break;
      SetLineDrawing(cell.LineDrawing, out);
      AppendLaidText(cell, glyphs_, out);
      continue;
    }
    int column = ViewColumn(cell);
    if (column > limit) break;
    int last_column = column + std::max<int>(cell.Width, 1) - 1;
    lead_shown = column >= 1;
    if (last_column < 1) continue;
    // The rest of the row is blank: erasing it may cost less than sending the blanks.
    int blanks = ViewColumn(cells[end - 1]) + cells[end - 1].Width - std::max(column, 1);
    if (k >= blank_tail && !caps_.ClearToLineEnd.empty() &&
        static_cast<std::size_t>(blanks) > caps_.ClearToLineEnd.size()) {
      MoveTo(row, std::max(column, 1), out);
      SetLineDrawing(false, out);
      out += caps_.ClearToLineEnd;
      return;
    }
    if (column < 1) {
      PaintLeftEdge(row, cell, limit, out);
      continue;
    }
    MoveTo(row, column, out);
    if (last_column > limit) {
      // Cut at the edge: blanks over what the terminal showed where the cell begins.
      int room = limit - column + 1;
      SetLineDrawing(false, out);
      out.append(static_cast<std::size_t>(room), ' ');
      cursor_column_ += room;
      break;
    }
    SetLineDrawing(cell.LineDrawing, out);
    AppendLaidText(cell, glyphs_, out);
    cursor_column_ += cell.Width;
    k = AppendPlainCells(cells, k + 1, std::min(end, blank_tail), limit, out) - 1;
  }
  // Past the last column the cursor may wait to wrap, or have wrapped.
  if (cursor_column_ > columns_) cursor_row_ = cursor_column_ = 0;
}

std::size_t TerminalRenderer::AppendPlainCells(const LaidRow& cells, std::size_t from,
                                               std::size_t end, int limit, std::string& out) {
  std::size_t k = from;
  for (; k < end; ++k) {
    const LaidCell& cell = cells[k];
    bool plain = cell.Pad == 0 && cell.Length == 1 && cell.Width == 1 && !cell.Joined &&
                 cell.LineDrawing == line_drawing_;
    if (!plain || ViewColumn(cell) != cursor_column_ || cursor_column_ > limit) break;
    out += cell.Bytes[0];
    ++cursor_column_;
  }
  return k;
}

void TerminalRenderer::PlaceCursor(const ScreenModel& model, std::string& out) {
  int row = std::clamp(model.ScreenCursorRow() - view_top_, 1, VisibleRows());
  int x = model.ScreenCursorColumn();
  const LaidRow& layout = shown_[static_cast<std::size_t>(row - 1)].Layout;
  int column = x <= ScreenModel::kColumns ? layout[static_cast<std::size_t>(x - 1)].Column
                                          : layout.back().Column + layout.back().Width;
  MoveTo(row, std::clamp(column - view_left_, 1, columns_), out);
}

namespace {

// The ANSI region, which resets to the whole screen with no parameters.
constexpr std::string_view kAnsiScrollRegion = "\x1b[%i%p1%d;%p2%dr";

}  // namespace

std::string TerminalRenderer::EndBytes(int rows, bool in_place) const {
  int now = rows > 0 ? rows : rows_;
  std::string out;
  if (glyphs_.LineDrawing) out += caps_.ExitLineDrawing;
  std::string region = caps_.ScrollRegion == kAnsiScrollRegion
                           ? std::string("\x1b[r")
                           : FormatCap(caps_.ScrollRegion, 0, now - 1);
  bool can_save = !caps_.SaveCursor.empty() && !caps_.RestoreCursor.empty();
  if (in_place && (region.empty() || can_save)) {
    if (!region.empty()) out += caps_.SaveCursor + region + caps_.RestoreCursor;
    return out;
  }
  out += region;
  out += CursorAddress(std::min<int>(now, ScreenModel::kRows), 1);
  if (now < ScreenModel::kRows) out += "\r\n";
  return out;
}
