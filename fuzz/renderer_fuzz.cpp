// Any run of console operations, resizes and renders: after every render a real terminal
// fed what the renderer sent shows, of the screen's part in view, each cell as its layout
// says and blanks past a row's end, and holds the cursor where the screen has it.
#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <string>

#include "console/display_text.h"
#include "console/screen_model.h"
#include "console/terminal_caps.h"
#include "console/terminal_renderer.h"
#include "fuzz_support.h"
#include "tests/support/emulated_terminal.h"
#include "tests/support/xterm_like_caps.h"

namespace {

// The terminals tried: ANSI, one with every counted form, and ANSI lacking in turn the
// scroll region, the clear, index and reverse index, line insertion and deletion.
TerminalCaps CapsVariant(unsigned n) {
  TerminalCaps caps = n == 1 ? XtermLikeCaps() : AnsiTerminalCaps();
  switch (n) {
    case 2:
      caps.ScrollRegion.clear();
      break;
    case 3:
      caps.ClearScreen.clear();
      break;
    case 4:
      caps.ScrollForward.clear();
      caps.ScrollReverse.clear();
      break;
    case 5:
      caps.InsertLine.clear();
      caps.DeleteLine.clear();
      break;
    case 6:
      caps.ScrollRegion.clear();
      caps.InsertLine.clear();
      caps.DeleteLine.clear();
      break;
    default:
      break;
  }
  return caps;
}
constexpr unsigned kCapsVariants = 7;

// Names' bytes as they come: ASCII, accented, wide and combining characters, and what
// must never reach the terminal as it is.
constexpr std::array<std::string_view, 22> kPieces = {"name.txt",
                                                      "a",
                                                      " ",
                                                      "\xc3\xa9",
                                                      "\xc3\xb6",
                                                      "\xe4\xb8\xad",
                                                      "\xe3\x81\x82",
                                                      "\xcc\x81",
                                                      "\xe2\x82\xac",
                                                      "\xe2\x95\x94",
                                                      "\xe2\x80\x8b",
                                                      "\xc2\x85",
                                                      "\xff",
                                                      "\xc0\xaf",
                                                      "\x80",
                                                      "\xe4\xb8",
                                                      "\x1b[2J",
                                                      "\r\n",
                                                      "\t",
                                                      "\x7f",
                                                      "\xc9\xcd",
                                                      "- readme.md"};

std::int16_t Coordinate(FuzzInput& in, int high) {
  return static_cast<std::int16_t>(static_cast<int>(in.Byte()) % (high + 2));
}

void SetWindow(ScreenModel& model, FuzzInput& in) {
  switch (in.Byte() % 4) {
    case 0:
      model.SetTextWindow(2, 2, 78, 22);
      break;
    case 1:
      model.SetTextWindow(1, 1, 78, 25);
      break;
    case 2:
      model.SetTextWindow(1, 1, 80, 25);
      break;
    default: {
      std::int16_t left = Coordinate(in, 80), top = Coordinate(in, 25);
      std::int16_t right = Coordinate(in, 80), bottom = Coordinate(in, 25);
      model.SetTextWindow(left, top, right, bottom);
    }
  }
}

struct Run {
  ScreenModel model;
  TerminalRenderer renderer;
  EmulatedTerminal terminal;
  TextCharset charset;
  GlyphForms glyphs;
  bool CornerWritten;  // the bottom-right cell is written as any other
};

// The cursor, mapped through the view, where the terminal shows that cell.
void CheckCursor(const Run& run) {
  int x = run.model.ScreenCursorColumn();
  int y = run.model.ScreenCursorRow();
  std::vector<Cell> cells;
  for (std::int16_t c = 1; c <= ScreenModel::kColumns; ++c)
    cells.push_back(run.model.At(c, static_cast<std::int16_t>(y)));
  std::vector<DisplayCell> layout = LayOutRow(cells, run.charset, run.glyphs);
  int column = x <= ScreenModel::kColumns ? layout[static_cast<std::size_t>(x - 1)].Column
                                          : layout.back().Column + layout.back().Width;
  int row = y - run.renderer.ViewTop();
  column -= run.renderer.ViewLeft();
  if (row < 1 || row > run.terminal.Rows() || column < 1 || column > run.terminal.Columns()) return;
  FUZZ_CHECK(run.terminal.CursorRow() == row);
  FUZZ_CHECK(run.terminal.CursorColumn() == column);
}

// False when the emulator's character widths part from the layout's: nothing more can
// be checked.
bool RenderAndCheck(Run& run) {
  std::string out;
  run.renderer.Render(run.model, out);
  run.terminal.Feed(out);
  int rows = run.terminal.Rows();
  int columns = run.terminal.Columns();
  for (int row = 1; row <= rows; ++row) {
    int model_row = row + run.renderer.ViewTop();
    if (model_row > ScreenModel::kRows) break;
    std::vector<Cell> cells;
    for (std::int16_t c = 1; c <= ScreenModel::kColumns; ++c)
      cells.push_back(run.model.At(c, static_cast<std::int16_t>(model_row)));
    std::vector<DisplayCell> layout = LayOutRow(cells, run.charset, run.glyphs);
    if (!EmulatorAgreesOnWidths(layout)) return false;
    // The bottom-right cell is written where that scrolls nothing; inserted, it is not
    // looked at here.
    int limit = row == rows && !run.CornerWritten ? columns - 1 : columns;
    CheckShownRow(run.terminal, row, limit, ShownChars(layout), run.renderer.ViewLeft(),
                  "renderer");
    // A row laid out short of the screen's edge shows nothing past its end.
    int view_left = run.renderer.ViewLeft();
    CheckBlankColumns(run.terminal, row, layout.back().Column + layout.back().Width - view_left,
                      std::min(limit, ScreenModel::kColumns - view_left), "renderer past the row");
  }
  CheckCursor(run);
  return true;
}

void Resize(Run& run, FuzzInput& in) {
  int rows = 1 + static_cast<int>(in.Byte() % 60);
  int columns = 1 + static_cast<int>(in.Byte() % 120);
  run.renderer.SetSize(rows, columns);
  run.terminal.Resize(rows, columns);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseUtf8Locale();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{{reinterpret_cast<const char*>(data), size}};
  unsigned setup = in.Byte();
  TerminalCaps caps = CapsVariant(setup % kCapsVariants);
  TextForms forms = PickTextForms(setup / kCapsVariants, caps);
  TextCharset charset = forms.Charset;
  GlyphForms glyphs = forms.Glyphs;
  // What a character in the last column does: waits to wrap, or wraps at once, on a terminal
  // that inserts characters or one that does not.
  unsigned margins = (setup / kCapsVariants / 6) % 3;
  caps.WrapPending = margins == 0;
  caps.InsertCharacter = margins == 1 ? "\x1b[@" : "";
  Run run{ScreenModel(),
          TerminalRenderer(caps, charset, glyphs),
          EmulatedTerminal(25, 80),
          charset,
          glyphs,
          caps.WrapPending};
  if (in.Byte() % 2 == 1) Resize(run, in);
  while (!in.rest.empty()) {
    switch (in.Byte() % 14) {
      case 0:
        SetWindow(run.model, in);
        break;
      case 1: {
        std::int16_t column = Coordinate(in, 80);
        run.model.MoveCursor(column, Coordinate(in, 25));
        break;
      }
      case 2:
      case 3:
        run.model.Write(RandomText(in, kPieces, 80));
        break;
      case 4:
        run.model.WriteGlyph(static_cast<FrameGlyph>(in.Byte() % 6));
        break;
      case 5:
        run.model.WriteLineEnd();
        break;
      case 6:
        run.model.ClearWindow();
        break;
      case 7:
        run.model.ClearToLineEnd();
        break;
      case 8:
        run.model.InsertLine();
        break;
      case 9:
        run.model.DeleteLine();
        break;
      case 10:
        Resize(run, in);
        break;
      case 11:
        run.renderer.Invalidate();
        break;
      default:
        if (!RenderAndCheck(run)) return 0;
    }
  }
  RenderAndCheck(run);
  return 0;
}
