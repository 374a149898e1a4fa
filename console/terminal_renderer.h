#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/display_text.h"
#include "console/screen_model.h"
#include "console/terminal_caps.h"

// Brings a terminal from what it shows to what a ScreenModel holds, with the fewest bytes
// it can find: scrolls become hardware scrolls, changed cells are painted in runs, then
// the cursor goes where the model's is. The 80 by 25 screen sits at the terminal's
// top-left. A smaller terminal shows a view of it that holds the cursor's row and cell,
// as near the top-left as it can be; a view that moves repaints. The terminal's
// bottom-right cell is written where that does not scroll (no automatic margins, or a wrap
// that waits for the next character), else by inserting it from the cell before where the
// terminal can insert a character; else it is left alone.
class TerminalRenderer {
 public:
  TerminalRenderer(TerminalCaps caps, TextCharset charset, GlyphForms glyphs);

  // A new terminal size also clears and repaints on the next Render.
  void SetSize(int rows, int columns);
  // The next Render clears the terminal and paints everything.
  void Invalidate() { clear_pending_ = true; }

  // Appends to out the bytes that make the terminal show model; takes the model's scrolls.
  void Render(ScreenModel& model, std::string& out);

  // The bytes that hand the terminal back to the shell with the screen left as drawn: line
  // drawing off, the scroll region reset, and the cursor at the start of row 25 (on a
  // shorter terminal, a line end after its last row). rows is the terminal's size now, 0 if
  // unknown: the size set is used then, except for a region the terminal can reset without
  // it. in_place keeps the cursor where it is: the region's reset homes it, so it is saved
  // and put back around it; a terminal that can't save it gets it below the screen.
  std::string EndBytes(int rows = 0, bool in_place = false) const;

  // Output processing is on (the terminal's own modes): a line feed then also returns the
  // carriage, so the column after a scroll is not known.
  void SetLineFeedReturns(bool on) { line_feed_returns_ = on; }
  // The terminal went through other hands (a stop): the next Render clears it and sets its
  // character set, region and line-drawing set again.
  void TerminalLost();

  // The part of the 80 by 25 screen the terminal shows since the last Render: its top-left
  // cell's offset from the screen's, in rows and in terminal columns of the laid-out rows
  // (screen columns where every character is as wide as its bytes); 0 where the terminal
  // is large enough.
  int ViewTop() const { return view_top_; }
  int ViewLeft() const { return view_left_; }

 private:
  using LaidRow = std::array<LaidCell, ScreenModel::kColumns>;
  using Changed = std::array<bool, ScreenModel::kColumns>;

  struct ShownRow {
    std::array<Cell, ScreenModel::kColumns> Cells;
    LaidRow Layout;
    bool Known = true;    // false: what the terminal shows there is not known
    int StaleColumn = 0;  // a terminal column whose cell is not known; 0: none
  };

  struct View {
    int Top = 0;
    int Left = 0;
    bool operator==(const View&) const = default;
  };

  // A row whose cells the terminal may show otherwise than any model row would.
  ShownRow Unknown() const;
  int VisibleRows() const;
  // Where the view must stand for the model's cursor.
  View ViewFor(const ScreenModel& model) const;
  int ViewLeftFor(const ScreenModel& model) const;
  // The terminal column where a laid-out cell starts in the view.
  int ViewColumn(const LaidCell& cell) const { return cell.Column - view_left_; }
  // Sends what shows of a cell that starts left of the view, in its first columns.
  void PaintLeftEdge(int row, const LaidCell& cell, int limit, std::string& out);
  void Clear(std::string& out);
  void ApplyScrolls(std::vector<ScrollEvent> scrolls, std::string& out);
  bool HardwareScroll(int top, int bottom, int lines, std::string& out);
  bool ScrollWithRegion(int top, int bottom, int lines, std::string& out);
  bool ScrollWithLineEdits(int top, int bottom, int lines, std::string& out);
  void ShiftShownRows(int top, int bottom, int lines);
  void PaintRow(int row, const ShownRow& next, std::string& out);
  void PaintRun(int row, const LaidRow& cells, std::size_t first, std::size_t end,
                std::size_t blank_tail, std::string& out);
  // Sends the one-byte, one-column cells from on that stand where the cursor is, in the
  // current character set, up to end or the limit: what PaintRun would send for each, with
  // no move or set between them. Returns where it stopped.
  std::size_t AppendPlainCells(const LaidRow& cells, std::size_t from, std::size_t end, int limit,
                               std::string& out);
  // Where the blanks that end a row begin.
  std::size_t BlankTail(const LaidRow& cells) const;
  // A row laid out short of the screen's edge leaves the terminal's columns past its end as
  // they were: what the row showed there before goes, blanked or erased.
  void ClearPastLayout(int row, const ShownRow& old, const LaidRow& now, std::string& out);
  void PlaceCursor(const ScreenModel& model, std::string& out);
  // Sets the scroll region to the window's rows ahead of the first scroll, so that the key
  // that scrolls first pays no more than the others.
  void PrepareRegion(const ScreenModel& model, std::string& out);
  // The scroll region on terminal rows top to bottom, where it is not so already.
  void SetRegion(int top, int bottom, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  // The shortest way to the column on the cursor's row, as far as the caps allow.
  void MoveOnRow(int column, std::string& out) const;
  // What a move over a gap of equal cells on one row costs, from column from to column to.
  std::size_t GapMoveBytes(int from, int to) const;
  // Brings every terminal row to the model's row in the view, after any scrolls.
  void PaintRows(const ScreenModel& model, std::string& out);
  void SetLineDrawing(bool on, std::string& out);
  std::string CursorAddress(int row, int column) const;
  std::size_t CursorAddressSize(int row, int column) const;
  // The last terminal column a row may be painted to.
  int PaintLimit(int row) const;
  // The bottom-right cell by inserting it from the cell before: a character sent there, the
  // cursor back, a character inserted and the one before sent again. Only for characters
  // one column wide.
  void PaintCornerByInsert(int row, const LaidRow& cells, const Changed& changed, std::string& out);

  enum class Corner { Written, ByInsert, LeftAlone };
  static Corner CornerFor(const TerminalCaps& caps);

  TerminalCaps caps_;
  // The moves a screen update formats most.
  CapTemplate cursor_address_;
  CapTemplate column_address_;
  CapTemplate cursor_right_;
  Corner corner_;
  TextCharset charset_;
  GlyphForms glyphs_;
  int rows_ = ScreenModel::kRows;
  int columns_ = ScreenModel::kColumns;
  bool clear_pending_ = true;
  std::array<ShownRow, ScreenModel::kRows> shown_;
  ShownRow blank_;
  ShownRow next_row_;  // where a row is laid out before it is painted
  // The terminal's cursor, from 1; 0 when it is not known.
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  // The scroll region as last set, terminal rows from 1; 0 when not known.
  int region_top_ = 0;
  int region_bottom_ = 0;
  bool line_drawing_ = false;
  bool line_drawing_enabled_ = false;  // enacs sent
  bool normal_charset_ = false;        // the terminal is known to be on its normal set
  bool line_feed_returns_ = false;
  int view_top_ = 0;
  int view_left_ = 0;
};
