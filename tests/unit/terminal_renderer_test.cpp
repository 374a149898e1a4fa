#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <vterm.h>

#include <clocale>
#include <cwchar>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/emulated_terminal.h"
#include "tests/support/xterm_like_caps.h"
#include "utf8_locale_test.h"

namespace {

// What no screen shows of the bytes a render sends, read by libvterm without a screen. Its
// parser reports any control, escape or CSI command outside the VT100/xterm set the caps
// below use, invalid UTF-8 and a sequence cut at the end of a render; its state reports a
// character written into the bottom-right cell, where a terminal with automatic margins
// scrolls; or, on a terminal whose wrap waits for the next character (corner_written), a
// character that follows one there with no move between.
class SentBytesWatch {
 public:
  SentBytesWatch(int rows, int columns, bool corner_written = false)
      : parser_(vterm_new(rows, columns)),
        state_(vterm_new(rows, columns)),
        rows_(rows),
        columns_(columns),
        corner_written_(corner_written) {
    parser_callbacks_.text = Text;
    parser_callbacks_.control = Control;
    parser_callbacks_.escape = Escape;
    parser_callbacks_.csi = Csi;
    parser_callbacks_.osc = Osc;
    parser_callbacks_.dcs = Osc;
    vterm_set_utf8(parser_.get(), 1);
    vterm_parser_set_callbacks(parser_.get(), &parser_callbacks_, this);
    // Only where glyphs land matters here; scrolls and erasures are taken as done.
    state_callbacks_.putglyph = PutGlyph;
    state_callbacks_.movecursor = [](VTermPos, VTermPos, int, void* self) {
      Of(self).in_corner_ = false;
      return 1;
    };
    state_callbacks_.scrollrect = [](VTermRect, int, int, void*) { return 1; };
    state_callbacks_.moverect = [](VTermRect, VTermRect, void*) { return 1; };
    state_callbacks_.erase = [](VTermRect, int, void*) { return 1; };
    vterm_set_utf8(state_.get(), 1);
    VTermState* state = vterm_obtain_state(state_.get());
    vterm_state_set_callbacks(state, &state_callbacks_, this);
    vterm_state_reset(state, 1);
  }

  SentBytesWatch(const SentBytesWatch&) = delete;
  SentBytesWatch& operator=(const SentBytesWatch&) = delete;

  // The bytes of one render.
  void Feed(std::string_view bytes) {
    // A sequence or character cut at the end takes the X into it and shows up as a fault.
    std::string ended = std::string(bytes) + "X";
    vterm_input_write(parser_.get(), ended.data(), ended.size());
    if (!bytes.empty()) vterm_input_write(state_.get(), bytes.data(), bytes.size());
  }
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  struct Free {
    void operator()(VTerm* vt) const { vterm_free(vt); }
  };

  static SentBytesWatch& Of(void* self) { return *static_cast<SentBytesWatch*>(self); }

  // Takes the printable run at the start of bytes.
  static int Text(const char* bytes, std::size_t length, void* self) {
    std::size_t run = 0;
    while (run < length && static_cast<unsigned char>(bytes[run]) >= 0x20) ++run;
    std::string_view text(bytes, run);
    if (text.find('\x7f') != std::string_view::npos) Of(self).faults_.push_back("DEL sent");
    std::mbstate_t state{};
    for (std::size_t i = 0; i < text.size();) {
      std::size_t got = std::mbrtowc(nullptr, text.data() + i, text.size() - i, &state);
      if (got == 0 || got > text.size() - i) {
        Of(self).faults_.push_back("invalid UTF-8 sent");
        break;
      }
      i += got;
    }
    return static_cast<int>(run);
  }

  static int Control(unsigned char byte, void* self) {
    // The parser hands ESC and a letter on as a C1 control; ESC M, reverse index, is 0x8d.
    if (byte == '\r' || byte == '\n' || byte == 0x0f || byte == 0x8d) return 1;
    Of(self).faults_.push_back(byte >= 0x80
                                   ? "escape " + std::string(1, static_cast<char>(byte - 0x40))
                                   : "control byte " + std::to_string(byte));
    return 1;
  }

  static int Escape(const char* bytes, std::size_t length, void* self) {
    std::string_view escape(bytes, length);
    if (escape != "(0" && escape != "(B")
      Of(self).faults_.push_back("escape " + std::string(escape));
    return 1;
  }

  static int Csi(const char* leader, const long[], int, const char* intermediates, char command,
                 void* self) {
    if (leader != nullptr || intermediates != nullptr ||
        std::string_view("HCGrJKSTLM@").find(command) == std::string_view::npos)
      Of(self).faults_.push_back(std::string("CSI ") + command);
    return 1;
  }

  static int Osc(const char*, std::size_t, void* self) {
    Of(self).faults_.push_back("OSC or DCS string");
    return 1;
  }

  static int PutGlyph(VTermGlyphInfo* info, VTermPos pos, void* self) {
    SentBytesWatch& watch = Of(self);
    bool corner = pos.row == watch.rows_ - 1 && pos.col + info->width >= watch.columns_;
    // After the corner with no move between, the next character wraps (and scrolls); sent
    // there again, a move had ended the wait.
    if (watch.in_corner_ && !corner)
      watch.faults_.push_back("a character after the bottom-right cell");
    watch.in_corner_ = corner;
    if (corner && !watch.corner_written_) watch.faults_.push_back("bottom-right cell");
    return 1;
  }

  VTermParserCallbacks parser_callbacks_{};
  VTermStateCallbacks state_callbacks_{};
  std::unique_ptr<VTerm, Free> parser_, state_;
  int rows_, columns_;
  bool corner_written_;
  bool in_corner_ = false;  // the last character went into the bottom-right cell
  std::vector<std::string> faults_;
};

struct WatchCase {
  const char* Label;
  std::string Sent;
  std::vector<std::string> Faults;
  bool CornerWritten = false;
};

class SentBytesWatchTest : public Utf8LocaleTest,
                           public ::testing::WithParamInterface<WatchCase> {};

// The faults the renderer's tests rely on the watch to see.
TEST_P(SentBytesWatchTest, ReportsWhatNoScreenShows) {
  SentBytesWatch watch(25, 80, GetParam().CornerWritten);
  watch.Feed(GetParam().Sent);
  EXPECT_EQ(watch.Faults(), GetParam().Faults);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SentBytesWatchTest,
    ::testing::Values(
        WatchCase{"EverySequenceTheCapsGive",
                  "\x1b[1;25r\x1b[H\x1b[J\x1b[2;3Hh\xc3\xb6\xe4\xb8\xad\r\n\x1bM\x1b(0q\x1b(B"
                  "\x1b[2S\x1b[T\x1b[3L\x1b[M\x1b[5C\x1b[7G\x1b[K",
                  {}},
        WatchCase{"LastRowShortOfTheCorner", "\x1b[25;79Hx", {}},
        WatchCase{"RowAboveUpToItsEnd", "\x1b[24;79Hxy", {}},
        WatchCase{"BottomRightCell", "\x1b[25;80Hx", {"bottom-right cell"}},
        WatchCase{"WideCharacterIntoTheCorner", "\x1b[25;79H\xe4\xb8\xad", {"bottom-right cell"}},
        WatchCase{"CornerThenAMove", "\x1b[25;80Hx\x1b[1;1Hy", {}, true},
        WatchCase{"CornerThenACharacter",
                  "\x1b[25;80Hxy",
                  {"a character after the bottom-right cell"},
                  true},
        WatchCase{"CutCsi", "\x1b[12", {"CSI X"}}, WatchCase{"CutEscape", "ab\x1b", {"escape X"}},
        WatchCase{"CutCharacter", "a\xe4\xb8", {"invalid UTF-8 sent"}},
        WatchCase{"InvalidByte", "a\xff", {"invalid UTF-8 sent"}},
        WatchCase{"Bell", "a\x07", {"control byte 7"}},
        WatchCase{"Tab", "a\tb", {"control byte 9"}}, WatchCase{"Del", "a\x7f", {"DEL sent"}},
        WatchCase{"Attribute", "\x1b[7m", {"CSI m"}},
        WatchCase{"PrivateMode", "\x1b[?25l", {"CSI l"}},
        WatchCase{"SaveCursor",
                  "\x1b"
                  "7",
                  {"escape 7"}},
        WatchCase{"Title", "\x1b]0;t\x07", {"OSC or DCS string"}}),
    [](const ::testing::TestParamInfo<WatchCase>& row) { return std::string(row.param.Label); });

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
    corner_written_ = !caps.AutoMargins || caps.WrapPending;
    renderer_ =
        std::make_unique<TerminalRenderer>(std::move(caps), TextCharset::Utf8, UnicodeGlyphForms());
    renderer_->SetSize(rows, columns);
    NewTerminal(rows, columns);
  }

  // A fresh terminal of that size, as after a resize that cleared it.
  void NewTerminal(int rows, int columns) {
    terminal_ = std::make_unique<EmulatedTerminal>(rows, columns);
    watch_ = std::make_unique<SentBytesWatch>(rows, columns, corner_written_);
    rows_ = rows;
    columns_ = columns;
  }

  // Renders and feeds the terminal; returns the bytes sent.
  std::string Render() {
    std::string out;
    renderer_->Render(model_, out);
    terminal_->Feed(out);
    watch_->Feed(out);
    return out;
  }

  // Every terminal row shows its screen row in the renderer's view.
  void ExpectTerminalShowsModel(const std::string& label = "") {
    int visible = std::min(rows_, 25);
    for (int row = 1; row <= visible; ++row) {
      // Where the bottom-right cell can't be written, a scroll may still bring a character
      // there; inserted, it is checked on its own.
      int limit = row == rows_ && !corner_written_ ? columns_ - 1 : columns_;
      ASSERT_EQ(terminal_->Row(row, limit),
                ExpectedRow(model_, row + renderer_->ViewTop(), limit, renderer_->ViewLeft()))
          << label << " row " << row;
    }
    EXPECT_EQ(terminal_->CursorRow(), model_.ScreenCursorRow() - renderer_->ViewTop()) << label;
    EXPECT_TRUE(watch_->Faults().empty()) << label << " " << watch_->Faults().front();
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
  std::unique_ptr<EmulatedTerminal> terminal_;
  std::unique_ptr<SentBytesWatch> watch_;
  int rows_ = 25, columns_ = 80;
  bool corner_written_ = true;
};

TEST_F(TerminalRendererTest, FirstRenderClearsThenPaintsOnlyText) {
  Use(XtermLikeCaps());
  model_.MoveCursor(3, 2);
  model_.Write("hello");
  std::string out = Render();
  EXPECT_EQ(out, "\x0f\x1b(B\x1b[1;25r\x1b[H\x1b[J\x1b[2;3Hhello");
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
                 "t      - name1021a.txt    - name2021a.txt    - name3021a.txt"},
        ViewCase{"CellWiderThanThePaneStartsAtItsMark", 10, 10, 58, 21, false, 12, 58, 10, 1, 10,
                 "- name3021"},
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
  NewTerminal(25, 80);
  Render();
  EXPECT_EQ(renderer_->ViewTop(), 0) << "a resize to the full size shows it all";
  ExpectTerminalShowsModel("resized");
}

TEST_F(TerminalRendererTest, CharactersCutByTheViewsLeftEdgeShowWhatIsLeftOfThem) {
  Use(XtermLikeCaps(), 25, 12);
  // Cells as the grid writes them, each after a move to its column.
  model_.MoveCursor(1, 5);
  model_.Write("a\xe4\xb8\xad  ");
  model_.MoveCursor(7, 5);
  model_.Write("- target");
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

// A name that begins with a combining mark puts the mark on the blank before it; where the
// view's right edge falls on that blank, the mark still goes with it, on a terminal whose
// cursor waits in the last column. (libvterm drops a mark sent there once G0 has been
// designated, as the renderer does first; xterm and tmux keep it: the bytes are checked.)
TEST_F(TerminalRendererTest, MarkOnTheBlankAtTheViewsRightEdgeGoesWithIt) {
  for (bool waits : {true, false}) {
    TerminalCaps caps = XtermLikeCaps();
    caps.WrapPending = waits;
    Use(caps, 12, 50);
    model_ = ScreenModel();
    model_.MoveCursor(49, 3);
    model_.Write("- \u0301lead.c");
    model_.MoveCursor(1, 3);
    std::string sent = Render();
    ASSERT_EQ(renderer_->ViewLeft(), 0);
    std::size_t at = sent.find("\x1b[3;49H- ");
    ASSERT_NE(at, std::string::npos) << sent;
    // Where the cursor has wrapped already, the mark would land on the next row.
    EXPECT_EQ(sent.compare(at + 9, 2, "\u0301") == 0, waits) << sent;
  }
}

// Terminals that differ in what a character in the last column does: with automatic
// margins it wraps, at once or (xenl) with the next character; where it would scroll at
// once, a terminal that inserts characters gets it pushed in from the cell before.
TerminalCaps MarginsCaps(bool automatic, bool pending, std::string insert) {
  TerminalCaps caps = XtermLikeCaps();
  caps.AutoMargins = automatic;
  caps.WrapPending = pending;
  caps.InsertCharacter = std::move(insert);
  return caps;
}

TEST_F(TerminalRendererTest, BottomRightCellIsWrittenWhereNothingScrolls) {
  struct CornerCase {
    const char* Label;
    TerminalCaps Caps;
    bool Shown;
  };
  const std::vector<CornerCase> cases = {
      {"wrap that waits", MarginsCaps(true, true, ""), true},
      {"no automatic margins", MarginsCaps(false, false, ""), true},
      {"inserted from the cell before", MarginsCaps(true, false, "\x1b[@"), true},
      {"neither: left alone", MarginsCaps(true, false, ""), false},
  };
  for (const CornerCase& c : cases) {
    for (auto [rows, columns] : {std::pair{25, 80}, std::pair{5, 20}}) {
      std::string label =
          std::string(c.Label) + " " + std::to_string(columns) + "x" + std::to_string(rows);
      Use(c.Caps, rows, columns);
      model_ = ScreenModel();
      // The last row of the view ends in a name's last letter, the cursor on the name.
      model_.MoveCursor(1, 25);
      std::string want = std::string(static_cast<std::size_t>(columns - 7), 'x') + "- n.tx";
      model_.Write(want + "t");
      model_.MoveCursor(static_cast<std::int16_t>(columns - 6), 25);
      Render();
      ExpectTerminalShowsModel(label);
      EXPECT_EQ(terminal_->Row(rows), c.Shown ? want + "t" : want) << label;
      EXPECT_EQ(terminal_->CursorColumn(), columns - 6) << label;
      // A change of that cell alone is drawn too, and a blank clears it.
      model_.MoveCursor(static_cast<std::int16_t>(columns), 25);
      model_.Write("c");
      model_.MoveCursor(static_cast<std::int16_t>(columns - 6), 25);
      Render();
      EXPECT_EQ(terminal_->Row(rows), c.Shown ? want + "c" : want) << label;
      model_.MoveCursor(static_cast<std::int16_t>(columns), 25);
      model_.Write(" ");
      model_.MoveCursor(static_cast<std::int16_t>(columns - 6), 25);
      Render();
      EXPECT_EQ(terminal_->Row(rows), want) << label;
      ExpectTerminalShowsModel(label);
    }
  }
}

TEST_F(TerminalRendererTest, ResizeClearsAndRepaints) {
  Use(XtermLikeCaps());
  DrawSelectionScreen();
  Render();
  renderer_->SetSize(30, 100);
  NewTerminal(30, 100);
  std::string out = Render();
  EXPECT_EQ(out.rfind("\x1b[1;30r\x1b[H\x1b[J", 0), 0u);
  ExpectTerminalShowsModel();
}

TEST_F(TerminalRendererTest, WideAndNarrowCharactersKeepLaterColumns) {
  Use(XtermLikeCaps());
  // Cells as the grid writes them, each after a move to its column.
  model_.Write(
      "- b\xc3\xb6"
      "b   ");
  model_.MoveCursor(10, 1);
  model_.Write("- x \xe4\xb8\xad\xe6\x96\x87  ");
  model_.MoveCursor(22, 1);
  model_.Write("- y");
  Render();
  ExpectTerminalShowsModel();
  // Changing the name in front moves nothing behind its padding.
  model_.MoveCursor(4, 1);
  model_.Write("oo");
  std::string out = Render();
  EXPECT_EQ(out.find("- x"), std::string::npos) << "only the changed part is sent";
  ExpectTerminalShowsModel("changed");
}

// A row of characters narrower than their bytes, with no gap after them to make up the
// difference, ends short of the screen's edge. Where it ends shorter than the terminal's row
// did, what was past its end must go, also a wide character whose left half it overwrites
// (xterm blanks the right half; libvterm would keep it, making the new one wide).
TEST_F(TerminalRendererTest, RowThatEndsShorterLeavesNothingOfTheOldPastItsEnd) {
  struct ShortCase {
    const char* Label;
    TerminalCaps Caps;
    std::string Shown;   // what the terminal showed before the renderer's first paint
    std::string Before;  // row 1 as first rendered
  };
  TerminalCaps no_erase = XtermLikeCaps();
  no_erase.ClearToLineEnd.clear();
  TerminalCaps no_clear = XtermLikeCaps();
  no_clear.ClearScreen.clear();
  const std::string wide_then_y = std::string(76, 'x') + "\xe4\xb8\xad" + "y";
  // Its "y" comes to column 77, where the wide character began.
  const std::string short_row = "\xc3\xb6\xc3\xb6" + std::string(72, 'x') + "\xe4\xb8\xad" + "y";
  const std::vector<ShortCase> cases = {
      {"narrow over a wide one's left half", XtermLikeCaps(), "", wide_then_y},
      {"without an erase to the line's end", no_erase, "", wide_then_y},
      {"without a clear, over what was shown", no_clear, "\x1b[H" + std::string(80, 'z'),
       short_row},
  };
  for (const ShortCase& c : cases) {
    Use(c.Caps);
    model_ = ScreenModel();
    terminal_->Feed(c.Shown);
    model_.Write(c.Before);
    model_.MoveCursor(1, 2);
    Render();
    ExpectTerminalShowsModel(std::string(c.Label) + " before");
    model_.MoveCursor(1, 1);
    model_.Write(short_row);
    model_.MoveCursor(1, 2);
    Render();
    ExpectTerminalShowsModel(c.Label);
    EXPECT_EQ(terminal_->CharAt(1, 77), U'y') << c.Label;
    EXPECT_EQ(terminal_->WidthAt(1, 77), 1) << c.Label;
  }
}

// A combining mark is drawn with the character before it: a mark that goes, or one that
// comes, redraws that character, which the terminal keeps a mark on until it is written.
TEST_F(TerminalRendererTest, CharacterLosingOrGainingAMarkIsDrawnAgain) {
  struct MarkCase {
    const char* Label;
    std::string Before, After;
  };
  const std::vector<MarkCase> cases = {
      {"mark replaced", "- b\u0301cd", "- bxcd"},
      {"mark removed at the row's end", std::string(77, 'x') + "\u0301", std::string(78, 'x')},
      {"mark added", "- bxcd", "- b\u0301cd"},
      {"mark replaced by another", "- b\u0301cd", "- b\u0308cd"},
  };
  for (const MarkCase& c : cases) {
    Use(XtermLikeCaps());
    model_ = ScreenModel();
    model_.Write(c.Before);
    model_.MoveCursor(1, 2);
    Render();
    ExpectTerminalShowsModel(std::string(c.Label) + " before");
    model_.MoveCursor(1, 1);
    model_.Write(c.After);
    model_.MoveCursor(1, 2);
    Render();
    ExpectTerminalShowsModel(c.Label);
  }
}

struct EndCase {
  const char* Label;
  TerminalCaps Caps;
  int SetRows;  // the size the renderer last knew
  int NowRows;  // the terminal's at the end; 0: not known
  std::string Expected;
  bool InPlace = false;  // the screen closed, or the shell has the terminal
};

TerminalCaps WithoutCursorSave(TerminalCaps caps) {
  caps.SaveCursor.clear();
  caps.RestoreCursor.clear();
  return caps;
}

TerminalCaps OddRegionCaps() {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.ScrollRegion = "\x1b[%p1%d;%p2%d;r";
  return caps;
}

class EndBytesTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndBytesTest, ResetTheWholeScreenAndLeaveTheCursorBelowIt) {
  TerminalRenderer renderer(GetParam().Caps, TextCharset::Utf8, UnicodeGlyphForms());
  renderer.SetSize(GetParam().SetRows, 80);
  EXPECT_EQ(renderer.EndBytes(GetParam().NowRows, GetParam().InPlace), GetParam().Expected);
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
        EndCase{"NoRegion", WithoutRegion(XtermLikeCaps()), 25, 0, "\x1b[25;1H"},
        // The region's reset homes the cursor: it is saved and put back around it.
        EndCase{"InPlace", XtermLikeCaps(), 25, 0, "\0337\x1b[r\0338", true},
        EndCase{"InPlaceGrown", XtermLikeCaps(), 25, 50, "\0337\x1b[r\0338", true},
        EndCase{"InPlaceSmaller", XtermLikeCaps(), 10, 0, "\0337\x1b[r\0338", true},
        EndCase{"InPlaceOtherRegion", OddRegionCaps(), 25, 50, "\0337\x1b[0;49;r\0338", true},
        EndCase{"InPlaceNoRegion", WithoutRegion(XtermLikeCaps()), 25, 0, "", true},
        // A region left would be worse than a cursor moved below the screen.
        EndCase{"InPlaceWithoutSaving", WithoutCursorSave(XtermLikeCaps()), 25, 0,
                "\x1b[r\x1b[25;1H", true}),
    [](const ::testing::TestParamInfo<EndCase>& row) { return std::string(row.param.Label); });

TEST_F(TerminalRendererTest, LineDrawingSetForTheFrame) {
  TerminalCaps caps = AnsiTerminalCaps();
  renderer_ =
      std::make_unique<TerminalRenderer>(caps, TextCharset::Bytes, LineDrawingGlyphForms(caps));
  renderer_->SetSize(25, 80);
  NewTerminal(25, 80);
  model_.WriteGlyph(FrameGlyph::TopLeft);
  model_.WriteGlyph(FrameGlyph::Horizontal);
  model_.WriteGlyph(FrameGlyph::TopRight);
  model_.Write(" lqk");
  std::string out = Render();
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
      {"corner inserted", MarginsCaps(true, false, "\x1b[@"), 10, 40},
      {"corner left alone", MarginsCaps(true, false, ""), 12, 50},
      {"no margins", MarginsCaps(false, false, ""), 8, 30},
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
