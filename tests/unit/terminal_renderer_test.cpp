#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include "utf8_locale_test.h"

#include <clocale>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

// A small VT100/xterm emulator for what the renderer sends: cursor addressing, scroll
// regions, cursor forward and column address, line feeds (with no carriage return, as with
// output processing off) and reverse index, SU/SD, IL/DL, clearing, the line-drawing set and
// UTF-8 text with wide and combining characters, auto-wrap after the last column. Anything
// else is recorded as an error, and so is a write into the bottom-right cell.
class FakeTerminal {
 public:
  FakeTerminal(int rows, int columns)
      : rows_(rows),
        columns_(columns),
        bottom_(rows),
        cells_(static_cast<std::size_t>(rows * columns), " ") {}

  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) i = Step(bytes, i);
  }

  // The row's first columns (all of them by default), trailing blanks left out.
  std::string Row(int row, int columns = 0) const {
    std::string text;
    for (int c = 1; c <= (columns > 0 ? columns : columns_); ++c) text += At(row, c);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::string& At(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  const std::string& At(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }

  std::size_t Step(std::string_view b, std::size_t i) {
    auto c = static_cast<std::uint8_t>(b[i]);
    if (c == 0x1b) return Escape(b, i);
    if (c == '\r') {
      column_ = 1;
      wrap_pending_ = false;
      return i + 1;
    }
    if (c == '\n') {
      LineFeed();
      return i + 1;
    }
    if (c < 0x20 || c == 0x7f) {
      errors_.push_back("control byte " + std::to_string(c));
      return i + 1;
    }
    return Print(b, i);
  }

  std::size_t Escape(std::string_view b, std::size_t i) {
    if (i + 1 >= b.size()) {
      errors_.push_back("cut escape");
      return b.size();
    }
    char next = b[i + 1];
    if (next == 'M') {
      ReverseIndex();
      return i + 2;
    }
    if (next == '(' && i + 2 < b.size()) {
      line_drawing_ = b[i + 2] == '0';
      return i + 3;
    }
    if (next != '[') {
      errors_.push_back("escape " + std::string(1, next));
      return i + 2;
    }
    std::vector<int> p(1, 0);
    std::size_t k = i + 2;
    for (; k < b.size() && ((b[k] >= '0' && b[k] <= '9') || b[k] == ';'); ++k) {
      if (b[k] == ';')
        p.push_back(0);
      else
        p.back() = p.back() * 10 + (b[k] - '0');
    }
    if (k >= b.size()) {
      errors_.push_back("cut CSI");
      return b.size();
    }
    Csi(b[k], p);
    return k + 1;
  }

  static int Arg(const std::vector<int>& p, std::size_t n, int fallback) {
    return n < p.size() && p[n] != 0 ? p[n] : fallback;
  }

  void Csi(char final_byte, const std::vector<int>& p) {
    wrap_pending_ = false;
    switch (final_byte) {
      case 'H':
        row_ = std::min(Arg(p, 0, 1), rows_);
        column_ = std::min(Arg(p, 1, 1), columns_);
        break;
      case 'C':
        column_ = std::min(column_ + Arg(p, 0, 1), columns_);
        break;
      case 'G':
        column_ = std::min(Arg(p, 0, 1), columns_);
        break;
      case 'r':
        top_ = Arg(p, 0, 1);
        bottom_ = std::min(Arg(p, 1, rows_), rows_);
        row_ = column_ = 1;
        break;
      case 'J':
        for (int c = column_; c <= columns_; ++c) At(row_, c) = " ";
        for (int r = row_ + 1; r <= rows_; ++r) Blank(r);
        break;
      case 'K':
        for (int c = column_; c <= columns_; ++c) At(row_, c) = " ";
        break;
      case 'S':
        ScrollUp(top_, bottom_, Arg(p, 0, 1));
        break;
      case 'T':
        ScrollDown(top_, bottom_, Arg(p, 0, 1));
        break;
      case 'L':
        if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, Arg(p, 0, 1));
        break;
      case 'M':
        if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, Arg(p, 0, 1));
        break;
      default:
        errors_.push_back(std::string("CSI ") + final_byte);
    }
  }

  void Blank(int row) {
    for (int c = 1; c <= columns_; ++c) At(row, c) = " ";
  }

  void ScrollUp(int top, int bottom, int n) {
    for (int k = 0; k < n; ++k) {
      for (int r = top; r < bottom; ++r)
        for (int c = 1; c <= columns_; ++c) At(r, c) = At(r + 1, c);
      Blank(bottom);
    }
  }

  void ScrollDown(int top, int bottom, int n) {
    for (int k = 0; k < n; ++k) {
      for (int r = bottom; r > top; --r)
        for (int c = 1; c <= columns_; ++c) At(r, c) = At(r - 1, c);
      Blank(top);
    }
  }

  void LineFeed() {
    wrap_pending_ = false;
    if (row_ == bottom_)
      ScrollUp(top_, bottom_, 1);
    else if (row_ < rows_)
      ++row_;
  }

  void ReverseIndex() {
    wrap_pending_ = false;
    if (row_ == top_)
      ScrollDown(top_, bottom_, 1);
    else if (row_ > 1)
      --row_;
  }

  std::size_t Print(std::string_view b, std::size_t i) {
    auto lead = static_cast<std::uint8_t>(b[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    std::string ch(b.substr(i, length));
    std::mbstate_t state{};
    wchar_t wc = 0;
    std::size_t got = std::mbrtowc(&wc, ch.data(), ch.size(), &state);
    if (got != ch.size()) {
      errors_.push_back("invalid UTF-8 sent");
      return i + 1;
    }
    int width = wcwidth(wc);
    if (line_drawing_) ch = LineDrawing(ch);
    if (width == 0) {
      // A combining mark joins the character before the cursor.
      int c = wrap_pending_ ? column_ : column_ - 1;
      if (c >= 1) At(row_, c) += ch;
      return i + length;
    }
    Put(ch, width);
    return i + length;
  }

  static std::string LineDrawing(const std::string& ch) {
    static const std::string kFrom = "lkmjqx";
    static const char* const kTo[] = {"\u250c", "\u2510", "\u2514", "\u2518", "\u2500", "\u2502"};
    std::size_t at = kFrom.find(ch);
    return ch.size() == 1 && at != std::string::npos ? kTo[at] : ch;
  }

  void Put(const std::string& ch, int width) {
    if (wrap_pending_ || column_ + width - 1 > columns_) {
      column_ = 1;
      LineFeed();
    }
    if (row_ == rows_ && column_ + width - 1 == columns_) errors_.push_back("bottom-right cell");
    // Half of a wide character goes with the whole of it.
    if (At(row_, column_).empty() && column_ > 1) At(row_, column_ - 1) = " ";
    At(row_, column_) = ch;
    if (width == 2) At(row_, column_ + 1) = "";
    int after = column_ + width;
    if (after <= columns_ && At(row_, after).empty()) At(row_, after) = " ";
    if (after > columns_) {
      wrap_pending_ = true;
    } else {
      column_ = after;
    }
  }

  int rows_, columns_;
  int row_ = 1, column_ = 1;
  int top_ = 1, bottom_;
  bool wrap_pending_ = false;
  bool line_drawing_ = false;
  std::vector<std::string> cells_;
  std::vector<std::string> errors_;
};

TerminalCaps XtermLikeCaps() {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.ScrollForwardN = "\x1b[%p1%dS";
  caps.ScrollReverseN = "\x1b[%p1%dT";
  caps.InsertLines = "\x1b[%p1%dL";
  caps.DeleteLines = "\x1b[%p1%dM";
  caps.ColumnAddress = "\x1b[%i%p1%dG";
  return caps;
}

TerminalCaps WithoutRegion(TerminalCaps caps) {
  caps.ScrollRegion.clear();
  return caps;
}

TerminalCaps WithoutScrolling(TerminalCaps caps) {
  caps = WithoutRegion(caps);
  caps.InsertLine.clear();
  caps.DeleteLine.clear();
  caps.InsertLines.clear();
  caps.DeleteLines.clear();
  return caps;
}

// What a terminal of the given width should show on a screen row, from the row's layout
// column left + 1 on: as far as it fits, a character cut by either edge shown as blanks.
std::string ExpectedRow(const ScreenModel& model, int row, int limit, int left = 0) {
  std::vector<Cell> cells;
  for (std::int16_t x = 1; x <= ScreenModel::kColumns; ++x)
    cells.push_back(model.At(x, static_cast<std::int16_t>(row)));
  // What each layout column shows: a character, "" under the rest of a wide one.
  std::vector<std::string> columns(ScreenModel::kColumns + 2, " ");
  std::vector<int> widths(columns.size(), 1);
  std::size_t lead = 0;  // the column of the last character, which a combining mark joins
  for (const DisplayCell& d : LayOutRow(cells, TextCharset::Utf8, UnicodeGlyphForms())) {
    if (d.Text.empty()) continue;
    if (d.Width == 0) {
      columns[lead] += d.Text;
      continue;
    }
    std::size_t at = static_cast<std::size_t>(d.Column);
    std::size_t pad = d.Text.find_first_not_of(' ');
    if (pad == std::string::npos || pad > 0) {
      // Blanks that pad, then at most one narrow character.
      for (int k = 0; k < d.Width; ++k) columns[at + static_cast<std::size_t>(k)] = " ";
      lead = at + static_cast<std::size_t>(d.Width - 1);
      if (pad != std::string::npos) columns[lead] = d.Text.substr(pad);
      continue;
    }
    lead = at;
    columns[at] = d.Text;
    widths[at] = d.Width;
    for (int k = 1; k < d.Width; ++k) columns[at + static_cast<std::size_t>(k)] = "";
  }
  std::string text;
  for (int c = left + 1; c <= left + limit && c <= ScreenModel::kColumns; ++c) {
    const std::string& shown = columns[static_cast<std::size_t>(c)];
    if (shown.empty() && c == left + 1) text += ' ';
    if (shown.empty()) continue;
    text += c + widths[static_cast<std::size_t>(c)] - 1 > left + limit ? " " : shown;
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

class TerminalRendererTest : public Utf8LocaleTest {
 protected:
  void Use(TerminalCaps caps, int rows = 25, int columns = 80) {
    renderer_ =
        std::make_unique<TerminalRenderer>(std::move(caps), TextCharset::Utf8, UnicodeGlyphForms());
    renderer_->SetSize(rows, columns);
    terminal_ = std::make_unique<FakeTerminal>(rows, columns);
    rows_ = rows;
    columns_ = columns;
  }

  // Renders and feeds the terminal; returns the bytes sent.
  std::string Render() {
    std::string out;
    renderer_->Render(model_, out);
    terminal_->Feed(out);
    return out;
  }

  // Every terminal row shows its screen row in the renderer's view.
  void ExpectTerminalShowsModel(const std::string& label = "") {
    int visible = std::min(rows_, 25);
    for (int row = 1; row <= visible; ++row) {
      // The bottom-right cell is never painted, but a scroll may bring a character there.
      int limit = row == rows_ ? columns_ - 1 : columns_;
      ASSERT_EQ(terminal_->Row(row, limit),
                ExpectedRow(model_, row + renderer_->ViewTop(), limit, renderer_->ViewLeft()))
          << label << " row " << row;
    }
    EXPECT_EQ(terminal_->CursorRow(), model_.ScreenCursorRow() - renderer_->ViewTop()) << label;
    EXPECT_TRUE(terminal_->Errors().empty()) << label << " " << terminal_->Errors().front();
  }

  // The selection screen's shape: a frame round a list window of columns 2 to 78, rows
  // 2 to 22, holding rows of four names.
  void DrawSelectionScreen() {
    model_.ClearWindow();
    model_.WriteGlyph(FrameGlyph::TopLeft);
    for (int i = 0; i < 77; ++i) model_.WriteGlyph(FrameGlyph::Horizontal);
    model_.WriteGlyph(FrameGlyph::TopRight);
    for (std::int16_t row = 2; row <= 22; ++row) {
      model_.MoveCursor(1, row);
      model_.WriteGlyph(FrameGlyph::Vertical);
      model_.MoveCursor(79, row);
      model_.WriteGlyph(FrameGlyph::Vertical);
    }
    model_.MoveCursor(1, 23);
    model_.WriteGlyph(FrameGlyph::BottomLeft);
    for (int i = 0; i < 77; ++i) model_.WriteGlyph(FrameGlyph::Horizontal);
    model_.WriteGlyph(FrameGlyph::BottomRight);
    model_.SetTextWindow(2, 2, 78, 22);
    for (std::int16_t row = 1; row <= 21; ++row) PaintNames(row, row);
    model_.MoveCursor(1, 1);
  }

  static std::string NameRow(int n) { return "- name" + std::to_string(n) + "a.txt"; }

  // Paints grid row n on window row row, the way the picker paints a row.
  void PaintNames(std::int16_t row, int n) {
    for (int c = 0; c < 4; ++c) {
      model_.MoveCursor(static_cast<std::int16_t>(1 + 19 * c), row);
      model_.Write(NameRow(n + 1000 * c));
    }
  }

  // The bytes a screen row takes to show, up to its last character.
  std::size_t RowBytes(int row) const { return ExpectedRow(model_, row, 80).size(); }

  ScreenModel model_;
  std::unique_ptr<TerminalRenderer> renderer_;
  std::unique_ptr<FakeTerminal> terminal_;
  int rows_ = 25, columns_ = 80;
};

TEST_F(TerminalRendererTest, FirstRenderClearsThenPaintsOnlyText) {
  Use(XtermLikeCaps());
  model_.MoveCursor(3, 2);
  model_.Write("hello");
  std::string out = Render();
  EXPECT_EQ(out, "\x1b[1;25r\x1b[H\x1b[J\x1b[2;3Hhello");
  ExpectTerminalShowsModel();
  EXPECT_EQ(terminal_->CursorRow(), 2);
  EXPECT_EQ(terminal_->CursorColumn(), 8);
  EXPECT_EQ(Render(), "") << "nothing changed, nothing sent";
}

TEST_F(TerminalRendererTest, CursorMoveInTheWindowIsOneAddress) {
  Use(XtermLikeCaps());
  DrawSelectionScreen();
  Render();
  model_.MoveCursor(58, 17);
  std::string out = Render();
  EXPECT_EQ(out, "\x1b[18;59H");
  EXPECT_LE(out.size(), 16u);
  EXPECT_EQ(terminal_->CursorRow(), 18);
  EXPECT_EQ(terminal_->CursorColumn(), 59);
}

TEST_F(TerminalRendererTest, ShortGapIsRepaintedRatherThanJumped) {
  Use(XtermLikeCaps());
  model_.Write("abcdefgh");
  Render();
  model_.MoveCursor(2, 1);
  model_.Write("B");
  model_.MoveCursor(4, 1);
  model_.Write("D");
  model_.MoveCursor(1, 2);
  // The cursor was left on row 1: a column move is enough.
  EXPECT_EQ(Render(), "\x1b[2GBcD\x1b[2;1H");
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, BlankEndOfARowIsErasedNotSent) {
  Use(XtermLikeCaps());
  model_.MoveCursor(1, 24);
  model_.Write(std::string(73, 'x'));
  Render();
  model_.MoveCursor(2, 24);
  model_.ClearToLineEnd();
  EXPECT_EQ(Render(), "\x1b[2G\x1b[K");
  ExpectTerminalShowsModel();
  // Two blanks cost less than the erase.
  model_.MoveCursor(1, 3);
  model_.Write("abc");
  Render();
  model_.MoveCursor(2, 3);
  model_.Write("  ");
  EXPECT_EQ(Render(), "\x1b[2G  ");
}

TEST_F(TerminalRendererTest, MovesOnTheCursorsRowTakeTheShortestForm) {
  struct Case {
    TerminalCaps caps;
    const char* expected;
  };
  TerminalCaps no_column_address = XtermLikeCaps();
  no_column_address.ColumnAddress.clear();
  for (const Case& c : {Case{XtermLikeCaps(), "\x1b[30Gx"}, Case{no_column_address, "\x1b[29Cx"},
                        Case{AnsiTerminalCaps(), "\x1b[29Cx"}}) {
    Use(c.caps);
    model_ = ScreenModel();
    model_.MoveCursor(1, 5);
    Render();
    model_.MoveCursor(30, 5);
    model_.Write("x");
    model_.MoveCursor(31, 5);
    EXPECT_EQ(Render(), c.expected);
    ExpectTerminalShowsModel();
  }
  Use(XtermLikeCaps());
  model_.MoveCursor(40, 5);
  Render();
  model_.MoveCursor(1, 5);
  EXPECT_EQ(Render(), "\r");
}

TEST_F(TerminalRendererTest, OneLineScrollIsAHardwareScroll) {
  Use(XtermLikeCaps());
  DrawSelectionScreen();
  Render();
  for (int step = 1; step <= 3; ++step) {
    model_.MoveCursor(1, 1);
    model_.DeleteLine();
    model_.MoveCursor(1, 21);
    PaintNames(21, 21 + step);
    model_.MoveCursor(1, 21);
    std::string out = Render();
    EXPECT_LE(out.size(), RowBytes(22) + 40) << "step " << step;
    ExpectTerminalShowsModel("step " + std::to_string(step));
  }
  // And back down: the row that comes in at the top.
  model_.MoveCursor(1, 1);
  model_.InsertLine();
  PaintNames(1, 3);
  std::string out = Render();
  EXPECT_LE(out.size(), RowBytes(2) + 40);
  ExpectTerminalShowsModel("down");
}

TEST_F(TerminalRendererTest, PageOfScrollsCostsLittleMoreThanItsRows) {
  Use(XtermLikeCaps());
  DrawSelectionScreen();
  Render();
  for (int step = 1; step <= 20; ++step) {
    model_.MoveCursor(1, 1);
    model_.DeleteLine();
    PaintNames(21, 21 + step);
  }
  std::string out = Render();
  std::size_t row_bytes = 0;
  for (int row = 3; row <= 22; ++row) row_bytes += RowBytes(row);
  EXPECT_LE(out.size() * 10, row_bytes * 13) << out.size() << " bytes for " << row_bytes;
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, WithoutRegionScrollsByLineEdits) {
  Use(WithoutRegion(AnsiTerminalCaps()));
  DrawSelectionScreen();
  Render();
  model_.MoveCursor(1, 1);
  model_.DeleteLine();
  PaintNames(21, 99);
  std::string out = Render();
  EXPECT_NE(out.find("\x1b[M"), std::string::npos);
  EXPECT_LE(out.size(), RowBytes(22) + 40);
  ExpectTerminalShowsModel("up");
  model_.MoveCursor(1, 1);
  model_.InsertLine();
  PaintNames(1, 98);
  Render();
  ExpectTerminalShowsModel("down");
}

// Without ind and ri a region cannot scroll, so line edits do; a region that the list
// window left behind would make the terminal ignore an edit above it.
TEST_F(TerminalRendererTest, LineEditsOutsideARegionLeftByAnotherWindowStillMoveTheRows) {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.ScrollForward.clear();
  caps.ScrollReverse.clear();
  Use(caps);
  model_.SetTextWindow(2, 2, 78, 22);
  model_.Write("a");
  Render();
  model_.SetTextWindow(1, 1, 80, 25);
  model_.InsertLine();
  Render();
  EXPECT_EQ(terminal_->Row(2, 80), "");
  EXPECT_EQ(terminal_->Row(3, 80), " a");
  ExpectTerminalShowsModel();
}

struct ViewCase {
  const char* Label;
  int Rows, Columns;
  // Where the cursor goes in the list window; with Report, the report row after Enter.
  int WindowColumn, WindowRow;
  bool Report;
  int Top, Left;
  int CursorRow, CursorColumn;
  int LiteralRow;  // 0: none
  const char* LiteralText;
};

class TerminalRendererViewTest : public TerminalRendererTest,
                                 public ::testing::WithParamInterface<ViewCase> {};

TEST_P(TerminalRendererViewTest, HoldsTheCursorsRowAndCellNearestTheTopLeft) {
  const ViewCase& c = GetParam();
  Use(XtermLikeCaps(), c.Rows, c.Columns);
  DrawSelectionScreen();
  if (c.Report) {
    model_.SetTextWindow(1, 1, 78, 25);
    model_.MoveCursor(1, 24);
    model_.ClearToLineEnd();
    model_.Write("Writing 3 file names to: out.lst  ");
  } else {
    model_.MoveCursor(static_cast<std::int16_t>(c.WindowColumn),
                      static_cast<std::int16_t>(c.WindowRow));
  }
  Render();
  EXPECT_EQ(renderer_->ViewTop(), c.Top);
  EXPECT_EQ(renderer_->ViewLeft(), c.Left);
  EXPECT_EQ(terminal_->CursorRow(), c.CursorRow);
  EXPECT_EQ(terminal_->CursorColumn(), c.CursorColumn);
  if (c.LiteralRow > 0) {
    EXPECT_EQ(terminal_->Row(c.LiteralRow), c.LiteralText);
  }
  ExpectTerminalShowsModel();
}

INSTANTIATE_TEST_SUITE_P(
    Views, TerminalRendererViewTest,
    ::testing::Values(
        ViewCase{"TopLeftCell", 20, 60, 1, 1, false, 0, 0, 2, 2, 2,
                 "\u2551- name1a.txt       - name1001a.txt    - name2001a.txt    -"},
        ViewCase{"LastRowThatFits", 20, 60, 1, 19, false, 0, 0, 20, 2, 0, ""},
        ViewCase{"OneRowFurtherPansOneRow", 20, 60, 1, 20, false, 1, 0, 20, 2, 1,
                 "\u2551- name1a.txt       - name1001a.txt    - name2001a.txt    -"},
        ViewCase{"ThirdColumnFitsWithoutPanning", 20, 60, 39, 1, false, 0, 0, 2, 40, 0, ""},
        ViewCase{"LastColumnPansToHoldItsName", 20, 60, 58, 1, false, 0, 13, 2, 46, 2,
                 "       - name1001a.txt    - name2001a.txt    - name3001a.txt"},
        ViewCase{"BottomRightCellOfTheWindow", 20, 60, 58, 21, false, 2, 13, 20, 46, 20,
                 "t      - name1021a.txt    - name2021a.txt    - name3021a.tx"},
        ViewCase{"CellWiderThanThePaneStartsAtItsMark", 10, 10, 58, 21, false, 12, 58, 10, 1, 10,
                 "- name302"},
        ViewCase{"ReportAfterEnter", 20, 60, 0, 0, true, 4, 0, 20, 35, 20,
                 "Writing 3 file names to: out.lst"},
        ViewCase{"WholeScreenOnATerminalOfItsSize", 25, 80, 58, 21, false, 0, 0, 22, 59, 0, ""},
        ViewCase{"WholeScreenAtTheTopLeftOfALargerTerminal", 30, 100, 58, 21, false, 0, 0, 22, 59,
                 0, ""}),
    [](const ::testing::TestParamInfo<ViewCase>& param) { return std::string(param.param.Label); });

TEST_F(TerminalRendererTest, ScrollsInAViewThatStaysAreHardwareScrollsAndAPanRepaints) {
  Use(XtermLikeCaps(), 20, 60);
  DrawSelectionScreen();
  model_.MoveCursor(1, 21);
  Render();
  ASSERT_EQ(renderer_->ViewTop(), 2);
  for (int step = 1; step <= 3; ++step) {
    model_.MoveCursor(1, 1);
    model_.DeleteLine();
    PaintNames(21, 21 + step);
    model_.MoveCursor(1, 21);
    std::string out = Render();
    EXPECT_EQ(out.find("\x1b[J"), std::string::npos) << "step " << step;
    EXPECT_LE(out.size(), RowBytes(22) + 40) << "step " << step;
    ExpectTerminalShowsModel("step " + std::to_string(step));
  }
  model_.MoveCursor(58, 21);
  EXPECT_NE(Render().find("\x1b[H\x1b[J"), std::string::npos) << "a pan to the right";
  EXPECT_EQ(renderer_->ViewLeft(), 13);
  ExpectTerminalShowsModel("right");
  model_.MoveCursor(1, 1);
  EXPECT_NE(Render().find("\x1b[H\x1b[J"), std::string::npos) << "back to the top-left";
  EXPECT_EQ(renderer_->ViewTop(), 0);
  EXPECT_EQ(renderer_->ViewLeft(), 0);
  EXPECT_EQ(terminal_->Row(1).rfind("\u2554\u2550", 0), 0u);
  ExpectTerminalShowsModel("home");
  model_.MoveCursor(1, 21);
  Render();
  renderer_->SetSize(25, 80);
  terminal_ = std::make_unique<FakeTerminal>(25, 80);
  rows_ = 25;
  columns_ = 80;
  Render();
  EXPECT_EQ(renderer_->ViewTop(), 0) << "a resize to the full size shows it all";
  ExpectTerminalShowsModel("resized");
}

TEST_F(TerminalRendererTest, CharactersCutByTheViewsLeftEdgeShowWhatIsLeftOfThem) {
  Use(XtermLikeCaps(), 25, 12);
  model_.MoveCursor(1, 5);
  model_.Write("a\xe4\xb8\xad  - target");
  model_.MoveCursor(1, 6);
  model_.Write("\xc3\xb6");
  model_.WriteGlyph(FrameGlyph::Vertical);
  model_.Write("z");
  model_.MoveCursor(7, 5);
  Render();
  EXPECT_EQ(renderer_->ViewLeft(), 2);
  // The wide character's right half is a blank; the padded glyph keeps its place.
  EXPECT_EQ(terminal_->Row(5), "    - target");
  EXPECT_EQ(terminal_->Row(6), "\u2551z");
  EXPECT_EQ(terminal_->CursorColumn(), 5);
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, BottomRightCellIsNeverWritten) {
  Use(XtermLikeCaps());
  model_.MoveCursor(1, 25);
  model_.Write(std::string(80, 'x'));
  Render();
  ExpectTerminalShowsModel();
  EXPECT_EQ(terminal_->Row(25), std::string(79, 'x'));
}

TEST_F(TerminalRendererTest, ResizeClearsAndRepaints) {
  Use(XtermLikeCaps());
  DrawSelectionScreen();
  Render();
  renderer_->SetSize(30, 100);
  terminal_ = std::make_unique<FakeTerminal>(30, 100);
  rows_ = 30;
  columns_ = 100;
  std::string out = Render();
  EXPECT_EQ(out.rfind("\x1b[1;30r\x1b[H\x1b[J", 0), 0u);
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, WideAndNarrowCharactersKeepLaterColumns) {
  Use(XtermLikeCaps());
  model_.Write(
      "- b\xc3\xb6"
      "b   - x \xe4\xb8\xad\xe6\x96\x87  - y");
  Render();
  ExpectTerminalShowsModel();
  // Changing the name in front moves nothing behind its padding.
  model_.MoveCursor(4, 1);
  model_.Write("oo");
  std::string out = Render();
  EXPECT_EQ(out.find("- x"), std::string::npos) << "only the changed part is sent";
  ExpectTerminalShowsModel("changed");
}

struct EndCase {
  const char* Label;
  TerminalCaps Caps;
  int SetRows;  // the size the renderer last knew
  int NowRows;  // the terminal's at the end; 0: not known
  std::string Expected;
};

TerminalCaps OddRegionCaps() {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.ScrollRegion = "\x1b[%p1%d;%p2%d;r";
  return caps;
}

class EndBytesTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndBytesTest, ResetTheWholeScreenAndLeaveTheCursorBelowIt) {
  TerminalRenderer renderer(GetParam().Caps, TextCharset::Utf8, UnicodeGlyphForms());
  renderer.SetSize(GetParam().SetRows, 80);
  EXPECT_EQ(renderer.EndBytes(GetParam().NowRows), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, EndBytesTest,
    ::testing::Values(
        EndCase{"FullSize", XtermLikeCaps(), 25, 0, "\x1b[r\x1b[25;1H"},
        EndCase{"Larger", XtermLikeCaps(), 40, 0, "\x1b[r\x1b[25;1H"},
        EndCase{"Smaller", XtermLikeCaps(), 10, 0, "\x1b[r\x1b[10;1H\r\n"},
        EndCase{"GrownBeforeTheRedraw", XtermLikeCaps(), 25, 50, "\x1b[r\x1b[25;1H"},
        EndCase{"ShrunkBeforeTheRedraw", XtermLikeCaps(), 25, 12, "\x1b[r\x1b[12;1H\r\n"},
        EndCase{"UnknownSizeDrawnAs24", XtermLikeCaps(), 24, 0, "\x1b[r\x1b[24;1H\r\n"},
        EndCase{"OtherRegionForTheSizeNow", OddRegionCaps(), 25, 50, "\x1b[0;49;r\x1b[25;1H"},
        EndCase{"OtherRegionForTheSizeSet", OddRegionCaps(), 30, 0, "\x1b[0;29;r\x1b[25;1H"},
        EndCase{"NoRegion", WithoutRegion(XtermLikeCaps()), 25, 0, "\x1b[25;1H"}),
    [](const ::testing::TestParamInfo<EndCase>& row) { return std::string(row.param.Label); });

TEST_F(TerminalRendererTest, LineDrawingSetForTheFrame) {
  TerminalCaps caps = AnsiTerminalCaps();
  renderer_ =
      std::make_unique<TerminalRenderer>(caps, TextCharset::Bytes, LineDrawingGlyphForms(caps));
  renderer_->SetSize(25, 80);
  terminal_ = std::make_unique<FakeTerminal>(25, 80);
  model_.WriteGlyph(FrameGlyph::TopLeft);
  model_.WriteGlyph(FrameGlyph::Horizontal);
  model_.WriteGlyph(FrameGlyph::TopRight);
  model_.Write(" lqk");
  std::string out;
  renderer_->Render(model_, out);
  terminal_->Feed(out);
  EXPECT_EQ(terminal_->Row(1), "\u250c\u2500\u2510 lqk") << "name bytes stay letters";
  EXPECT_GT(out.rfind("\x1b(B"), out.rfind("\x1b(0")) << "the set is left at the end";
  EXPECT_EQ(renderer_->EndBytes().rfind("\x1b(B", 0), 0u);
}

// Random screens and scrolls: whatever the model goes through, the terminal ends up showing
// it, on every kind of terminal.
TEST_F(TerminalRendererTest, RandomEditsAlwaysEndOnTheModel) {
  struct Variant {
    const char* Label;
    TerminalCaps Caps;
    int Rows, Columns;
  };
  const std::vector<Variant> variants = {
      {"xterm", XtermLikeCaps(), 25, 80},
      {"vt100", AnsiTerminalCaps(), 25, 80},
      {"line edits", WithoutRegion(XtermLikeCaps()), 25, 80},
      {"repaint only", WithoutScrolling(AnsiTerminalCaps()), 25, 80},
      {"large", XtermLikeCaps(), 40, 120},
      {"small", XtermLikeCaps(), 10, 40},
      {"small line edits", WithoutRegion(AnsiTerminalCaps()), 12, 50},
      {"tiny", XtermLikeCaps(), 3, 7},
      {"one cell", XtermLikeCaps(), 1, 1},
  };
  static const char* const kNames[] = {"a.txt",
                                       "b\xc3\xb6se.c",
                                       "\xe4\xb8\xad\xe6\x96\x87.md",
                                       "e\xcc\x81t\xc3\xa9",
                                       "x\x1b[2Jy",
                                       "\xff\xfe",
                                       "long-name-here",
                                       ""};
  for (const Variant& v : variants) {
    Use(v.Caps, v.Rows, v.Columns);
    model_ = ScreenModel();
    std::mt19937 random(7);
    DrawSelectionScreen();
    Render();
    for (int round = 0; round < 60; ++round) {
      int edits = 1 + static_cast<int>(random() % 6);
      for (int e = 0; e < edits; ++e) {
        auto row = static_cast<std::int16_t>(1 + random() % 21);
        auto column = static_cast<std::int16_t>(1 + random() % 77);
        model_.MoveCursor(column, row);
        switch (random() % 5) {
          case 0:
            model_.DeleteLine();
            break;
          case 1:
            model_.InsertLine();
            break;
          case 2:
            model_.ClearToLineEnd();
            break;
          default:
            model_.Write(kNames[random() % 8]);
            break;
        }
      }
      Render();
      ExpectTerminalShowsModel(std::string(v.Label) + " round " + std::to_string(round));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
