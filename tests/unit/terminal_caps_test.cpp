// The terminal's line-drawing set enabled as terminfo says, and the caps read for it.
#include "console/terminal_caps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/screen_model.h"
#include "console/terminal_line_output.h"
#include "console/terminal_renderer.h"

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Caps of TERM, read with the environment's TERM set for the call only.
TerminalCaps CapsOf(const char* term) {
  const char* old = std::getenv("TERM");
  std::string saved = old ? old : "";
  setenv("TERM", term, 1);
  int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  TerminalCaps caps = LoadTerminalCaps(fd);
  close(fd);
  if (old)
    setenv("TERM", saved.c_str(), 1);
  else
    unsetenv("TERM");
  return caps;
}

struct CapsCase {
  const char* Label;
  const char* Term;
  std::string Enable;  // enacs
  std::string Enter;   // smacs
  std::string Region;  // csr
  std::string Normal;  // the normal set, shifted in
};

class LoadedCaps : public ::testing::TestWithParam<CapsCase> {};

TEST_P(LoadedCaps, HoldTheLineDrawingEnableAndTheRegion) {
  TerminalCaps caps = CapsOf(GetParam().Term);
  EXPECT_EQ(caps.EnableLineDrawing, GetParam().Enable);
  EXPECT_EQ(caps.EnterLineDrawing, GetParam().Enter);
  EXPECT_EQ(caps.ScrollRegion, GetParam().Region);
  EXPECT_EQ(caps.NormalCharset, GetParam().Normal);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, LoadedCaps,
    ::testing::Values(
        CapsCase{"Screen", "screen", "\x1b(B\x1b)0", "\x0e", "\x1b[%i%p1%d;%p2%dr", "\x0f\x1b(B"},
        CapsCase{"Vt100", "vt100", "\x1b(B\x1b)0", "\x0e", "\x1b[%i%p1%d;%p2%dr", "\x0f\x1b(B"},
        CapsCase{"Xterm", "xterm-256color", "", "\x1b(0", "\x1b[%i%p1%d;%p2%dr", "\x0f\x1b(B"},
        CapsCase{"UnknownGetsAnsi", "no-such-terminal", "", "\x1b(0", "\x1b[%i%p1%d;%p2%dr",
                 "\x0f\x1b(B"}),
    [](const ::testing::TestParamInfo<CapsCase>& row) { return std::string(row.param.Label); });

// A terminal like screen's entry: the set is shifted in and must be designated first.
TerminalCaps ShiftedSetCaps() {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.EnableLineDrawing = "\x1b(B\x1b)0";
  caps.EnterLineDrawing = "\x0e";
  caps.ExitLineDrawing = "\x0f";
  return caps;
}

void WriteTopEdge(ScreenModel& model) {
  model.WriteGlyph(FrameGlyph::TopLeft);
  model.WriteGlyph(FrameGlyph::Horizontal);
  model.WriteGlyph(FrameGlyph::TopRight);
}

TEST(LineDrawingEnable, RendererSendsItOnceBeforeTheFirstGlyphAndAgainAfterALoss) {
  TerminalCaps caps = ShiftedSetCaps();
  TerminalRenderer renderer(caps, TextCharset::Bytes, LineDrawingGlyphForms(caps));
  renderer.SetSize(25, 80);
  ScreenModel model;
  WriteTopEdge(model);
  model.MoveCursor(1, 5);
  WriteTopEdge(model);
  std::string first;
  renderer.Render(model, first);
  EXPECT_EQ(Count(first, "\x1b(B\x1b)0"), 1u);
  EXPECT_LT(first.find("\x1b(B\x1b)0"), first.find('\x0e'));

  model.MoveCursor(1, 9);
  WriteTopEdge(model);
  std::string more;
  renderer.Render(model, more);
  EXPECT_EQ(Count(more, "\x1b(B\x1b)0"), 0u) << "enabled once is enough";

  renderer.TerminalLost();
  std::string again;
  renderer.Render(model, again);
  EXPECT_EQ(Count(again, "\x1b(B\x1b)0"), 1u);
  EXPECT_LT(again.find("\x1b(B\x1b)0"), again.find('\x0e'));
}

TEST(LineDrawingEnable, RendererWithoutTheCapSendsTheSetAlone) {
  TerminalCaps caps = AnsiTerminalCaps();
  TerminalRenderer renderer(caps, TextCharset::Bytes, LineDrawingGlyphForms(caps));
  renderer.SetSize(25, 80);
  ScreenModel model;
  WriteTopEdge(model);
  std::string out;
  renderer.Render(model, out);
  EXPECT_NE(out.find("\x1b(0lqk\x1b(B"), std::string::npos) << out;
}

TEST(LineDrawingEnable, LineOutputSendsItOnceBeforeTheFirstGlyph) {
  TerminalCaps caps = ShiftedSetCaps();
  LineOutput lines(TextCharset::Bytes, LineDrawingGlyphForms(caps), caps, "\r\n");
  std::string out;
  lines.Write("ab", out);
  EXPECT_EQ(out, "\x0f\x1b(Bab");
  lines.WriteGlyph(FrameGlyph::TopLeft, out);
  lines.WriteGlyph(FrameGlyph::Horizontal, out);
  EXPECT_EQ(out, "\x0f\x1b(Bab\x1b(B\x1b)0\x0el\x0f\x0eq\x0f");
}

// A set left shifted out or designated by a program before (a cat of a binary file) would
// draw names and texts as lines: the first bytes put the normal set on, once, and so does
// the first render after the terminal went through other hands.
TEST(NormalCharset, GoesBeforeTheFirstBytesOfTheScreenAndOfTheLines) {
  TerminalCaps caps = ShiftedSetCaps();
  TerminalRenderer renderer(caps, TextCharset::Bytes, LineDrawingGlyphForms(caps));
  renderer.SetSize(25, 80);
  ScreenModel model;
  model.Write("name.txt");
  std::string first, second, after_a_stop;
  renderer.Render(model, first);
  EXPECT_EQ(first.rfind("\x0f\x1b(B", 0), 0u) << first;
  model.Write("x");
  renderer.Render(model, second);
  EXPECT_EQ(Count(second, "\x1b(B"), 0u) << second;
  renderer.TerminalLost();
  renderer.Render(model, after_a_stop);
  EXPECT_EQ(after_a_stop.rfind("\x0f\x1b(B", 0), 0u) << after_a_stop;

  LineOutput lines(TextCharset::Bytes, AsciiGlyphForms(), caps, "\r\n");
  std::string out;
  lines.MoveToColumn(3, out);
  lines.WriteLineEnd(out);
  EXPECT_EQ(out, "\x0f\x1b(B  \r\n");
}

}  // namespace

namespace {

// What a character in the last column does, and how a character is inserted, as terminfo
// says: the renderer draws the bottom-right cell by them.
TEST(LoadedMargins, AsTerminfoSays) {
  TerminalCaps xterm = CapsOf("xterm-256color");
  EXPECT_TRUE(xterm.AutoMargins && xterm.WrapPending);
  EXPECT_EQ(xterm.InsertCharacter, "\x1b[1@") << "ich of one where there is no ich1";
  TerminalCaps sun = CapsOf("sun");
  EXPECT_TRUE(sun.AutoMargins);
  EXPECT_FALSE(sun.WrapPending);
  EXPECT_EQ(sun.InsertCharacter, "\x1b[@");
}

}  // namespace

struct FormatCase {
  const char* Label;
  std::string Cap;
  int First;
  int Second;
  std::string Formatted;  // what tiparm gives
};

class FormattedCaps : public ::testing::TestWithParam<FormatCase> {};

// The plain templates are formatted without tiparm, the others by it: both as tiparm does,
// and so does the template compiled for the screen updates.
TEST_P(FormattedCaps, AreWhatTiparmGives) {
  const FormatCase& row = GetParam();
  EXPECT_EQ(FormatCap(row.Cap, row.First, row.Second), row.Formatted);
  CapTemplate compiled(row.Cap);
  std::string appended;
  compiled.AppendTo(appended, row.First, row.Second);
  EXPECT_EQ(appended, row.Formatted);
  EXPECT_EQ(compiled.Size(row.First, row.Second), row.Formatted.size());
}

INSTANTIATE_TEST_SUITE_P(
    Templates, FormattedCaps,
    ::testing::Values(
        FormatCase{"CursorAddress", "\x1b[%i%p1%d;%p2%dH", 0, 79, "\x1b[1;80H"},
        FormatCase{"ParametersSwapped", "\x1b[%i%p2%d;%p1%dH", 4, 11, "\x1b[12;5H"},
        FormatCase{"WithoutIncrement", "\x1b[%p1%dC", 123, 0, "\x1b[123C"},
        FormatCase{"Negative", "\x1b[%p1%dC", -7, 0, "\x1b[-7C"},
        FormatCase{"Percent", "%%%p1%d%%", 5, 0, "%5%"},
        FormatCase{"ThirdParameterIsZero", "<%p3%d>", 5, 6, "<0>"},
        FormatCase{"NoTemplate", "\x1b[H", 1, 2, "\x1b[H"}, FormatCase{"Empty", "", 1, 2, ""},
        FormatCase{"CharacterByTiparm", "\x1b[%p1%c", 65, 0, "\x1b[A"},
        FormatCase{"WidthByTiparm", "\x1b[%p1%03d", 7, 0, "\x1b[007"},
        FormatCase{"ArithmeticByTiparm", "\x1b=%p1%' '%+%c%p2%' '%+%c", 2, 3, "\x1b=\"#"},
        FormatCase{"ConditionalByTiparm", "%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;", 9, 0, "91"},
        // tiparm adds one once, however many %i there are.
        FormatCase{"IncrementTwice", "\x1b[%i%i%p1%d;%p2%dH", 0, 0, "\x1b[1;1H"},
        FormatCase{"IncrementAfterThePush", "%p1%i%d;%p2%d", 3, 4, "3;5"},
        FormatCase{"IncrementTwiceByTiparm", "\x1b[%i%i%p1%02d;%p2%dH", 0, 9, "\x1b[01;10H"},
        FormatCase{"LaterParametersByTiparm", "%p3%d%p9%d%p1%c", 65, 0, "00A"},
        // A text parameter can't be given as a number: tiparm would read a pointer.
        FormatCase{"TextParameter", "\x1b]%p1%s\x07", 5, 0, ""},
        FormatCase{"TextLength", "%p1%l%d", 5, 0, ""},
        FormatCase{"PercentThenS", "%%s%p1%d", 5, 0, "%s5"}),
    [](const ::testing::TestParamInfo<FormatCase>& row) { return std::string(row.param.Label); });
