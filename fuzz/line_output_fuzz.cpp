// Any run of line output: a real terminal fed what LineOutput sent shows, line by line, the
// text the screen's columns hold.
#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/display_text.h"
#include "console/terminal_caps.h"
#include "console/terminal_line_output.h"
#include "fuzz_support.h"
#include "tests/support/emulated_terminal.h"

namespace {

constexpr std::array<std::string_view, 16> kPieces = {
    "name.txt", " ",    "\xc3\xa9", "\xe4\xb8\xad", "\xcc\x81", "\xe2\x95\x94",
    "\xc2\x85", "\xff", "\x80",     "\xe4\xb8",     "\x1b[2J",  "\r\n",
    "\b",       "\x7f", "\xc9",     "- readme.md"};

// What the lines should show: the cells of each line as the screen's columns hold them.
class Lines {
 public:
  explicit Lines(TextCharset charset) : charset_(charset) { NewLine(); }

  void Put(Cell cell) {
    if (column_ > ScreenModel::kColumns) NewLine();
    Current().Cells[static_cast<std::size_t>(column_ - 1)] = cell;
    ++column_;
  }
  void NewLine() {
    lines_.emplace_back();
    if (lines_.size() > 64) lines_.erase(lines_.begin());
    column_ = 1;
    single_columns_ = false;
  }
  // False where the move cannot be told apart from a different text: back over characters
  // narrower than their bytes, or over a character still waiting for its later bytes.
  bool MoveToColumn(int column) {
    if (column == column_ && TailUnfinished()) return false;
    if (column < column_) {
      if (!EveryCellOneColumn()) return false;
      single_columns_ = true;
    }
    // Moves forward are made with blanks, and the terminal's column is the screen's again.
    for (int c = column_; c < column; ++c)
      Current().Cells[static_cast<std::size_t>(c - 1)] = Cell{};
    column_ = column;
    Current().MovedTo[static_cast<std::size_t>(column - 1)] = true;
    return true;
  }
  // After a move back only text of one column a byte is written on the line.
  bool SingleColumnsOnly() const { return single_columns_; }
  // The text so far ends in part of a character, which the output still holds back.
  bool TailUnfinished() const {
    if (charset_ != TextCharset::Utf8) return false;
    for (int k = 1; k <= 3 && column_ - k >= 1; ++k) {
      std::string tail;
      bool glyph = false;
      for (int c = column_ - k; c < column_; ++c) {
        const Cell& cell = Current().Cells[static_cast<std::size_t>(c - 1)];
        glyph = glyph || cell.IsGlyph;
        tail += static_cast<char>(cell.Byte);
      }
      if (!glyph && DecodeDisplayChar(tail, charset_, true).Length == 0) return true;
    }
    return false;
  }
  struct Line {
    std::array<Cell, ScreenModel::kColumns> Cells{};
    std::array<bool, ScreenModel::kColumns> MovedTo{};  // a column move landed here
  };
  const std::vector<Line>& All() const { return lines_; }

 private:
  Line& Current() { return lines_.back(); }
  const Line& Current() const { return lines_.back(); }
  bool EveryCellOneColumn() const {
    return std::all_of(Current().Cells.begin(), Current().Cells.end(),
                       [](const Cell& c) { return c.IsGlyph || c.Byte < 0x80; });
  }

  TextCharset charset_;
  std::vector<Line> lines_;
  int column_ = 1;
  bool single_columns_ = false;
};

std::string RandomLineText(FuzzInput& in, bool single_columns) {
  std::string text = RandomText(in, kPieces, 90);
  if (single_columns)
    for (char& c : text) c = static_cast<char>(c & 0x7f);
  return text;
}

// What a line shows: each stretch between column moves laid out from the column it starts
// at, made up to the screen's columns only at its glyphs (the move after it makes up the rest).
// False when the emulator's character widths part from the layout's.
bool LineShows(const Lines::Line& line, TextCharset charset, const GlyphForms& glyphs,
               std::vector<ShownChar>& shown) {
  std::size_t start = 0;
  while (start < line.Cells.size()) {
    std::size_t end = start + 1;
    while (end < line.Cells.size() && !line.MovedTo[end]) ++end;
    std::span<const Cell> stretch(line.Cells.data() + start, end - start);
    std::vector<DisplayCell> layout = LayOutRow(stretch, charset, glyphs, RowPadding::AtGlyphs);
    if (!EmulatorAgreesOnWidths(layout, start == 0)) return false;
    for (ShownChar c : ShownChars(layout)) {
      c.Column += static_cast<int>(start);
      shown.push_back(c);
    }
    start = end;
  }
  return true;
}

bool Check(const Lines& lines, const EmulatedTerminal& terminal, TextCharset charset,
           const GlyphForms& glyphs) {
  const auto& all = lines.All();
  int visible = std::min<int>(static_cast<int>(all.size()), terminal.Rows());
  for (int row = 1; row <= visible; ++row) {
    const Lines::Line& line = all[all.size() - static_cast<std::size_t>(visible - row + 1)];
    std::vector<ShownChar> shown;
    if (!LineShows(line, charset, glyphs, shown)) return false;
    CheckShownRow(terminal, row, terminal.Columns(), shown, 0, "line output");
  }
  FUZZ_CHECK(terminal.CursorRow() == visible);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseUtf8Locale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  unsigned setup = in.Byte();
  TerminalCaps caps = AnsiTerminalCaps();
  TextForms forms = PickTextForms(setup, caps);
  TextCharset charset = forms.Charset;
  GlyphForms glyphs = forms.Glyphs;
  // Lines are as wide as the screen's; a narrower terminal wraps them its own way.
  int rows = 1 + static_cast<int>(in.Byte() % 60);
  int columns = ScreenModel::kColumns + static_cast<int>(in.Byte() % 41);
  EmulatedTerminal terminal(rows, columns);
  LineOutput output(charset, glyphs, caps, "\r\n");
  output.SetTerminalColumns(columns);
  Lines lines(charset);
  std::string out;
  while (!in.rest.empty()) {
    switch (in.Byte() % 6) {
      case 0:
      case 1: {
        std::string text = RandomLineText(in, lines.SingleColumnsOnly());
        output.Write(text, out);
        for (char c : text) lines.Put(Cell{static_cast<std::uint8_t>(c), false});
        break;
      }
      case 2: {
        auto glyph = static_cast<FrameGlyph>(in.Byte() % 6);
        output.WriteGlyph(glyph, out);
        lines.Put(Cell{static_cast<std::uint8_t>(glyph), true});
        break;
      }
      case 3:
        output.WriteLineEnd(out);
        lines.NewLine();
        break;
      case 4: {
        int column = 1 + static_cast<int>(in.Byte() % ScreenModel::kColumns);
        if (lines.MoveToColumn(column)) output.MoveToColumn(column, out);
        break;
      }
      default:
        if (lines.TailUnfinished()) break;
        output.Finish(out);
        terminal.Feed(out);
        out.clear();
        if (!Check(lines, terminal, charset, glyphs)) return 0;
    }
  }
  output.Finish(out);
  terminal.Feed(out);
  Check(lines, terminal, charset, glyphs);
  return 0;
}
