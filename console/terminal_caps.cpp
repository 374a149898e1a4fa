#include "console/terminal_caps.h"

#include <array>
#include <charconv>
#include <string_view>

// Last: term.h defines a macro for every capability name (lines, columns, ...).
#include <curses.h>
#include <term.h>

namespace {

// The capabilities are read by index, through term.h's names for them, as tigetstr would
// find them by name. An absent string is a null pointer, a cancelled one (char*)-1.
std::string StringCap(const char* value) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return std::string();
  return value;
}

bool FlagCap(int value) {
  return value > 0;
}

// Absent is -1, cancelled -2.
int NumberCap(int value) {
  return value > 0 ? value : 0;
}

// Padding ("$<5>", "$<100/>") is for terminals that need delays; nothing here waits.
std::string WithoutPadding(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      std::size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// An ISO 2022 terminal (ANSI, VT100 and their kin): G0 as ASCII, shifted in. A program that
// ran before (a cat of a binary file) may have left a line-drawing set in either place.
constexpr const char* kIso2022Normal = "\x0f\x1b(B";

bool UsesIso2022(const TerminalCaps& caps) {
  auto has = [](const std::string& cap, std::string_view part) {
    return cap.find(part) != std::string::npos;
  };
  return caps.CursorAddress.starts_with("\x1b[") || has(caps.EnterLineDrawing, "\x1b(") ||
         has(caps.EnterLineDrawing, "\x0e") || has(caps.EnableLineDrawing, "\x1b)");
}

// The templates of the usual terminals hold only literal bytes, %i, %p1 to %p9, %d and %%:
// those are formatted here as tiparm formats them, without its parse of the template and its
// sprintf. False for anything else, which tiparm formats.
bool FormatPlain(std::string_view cap, int first, int second, std::string& out) {
  int params[2] = {first, second};  // %p3 to %p9 are 0: FormatCap passes two
  int stack[8];
  int depth = 0;
  bool incremented = false;
  for (std::size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] != '%') {
      out += cap[i];
      continue;
    }
    if (++i == cap.size()) return false;
    switch (cap[i]) {
      case '%':
        out += '%';
        break;
      case 'i':
        // tiparm adds the one once, however many %i the template holds.
        if (incremented) break;
        incremented = true;
        ++params[0];
        ++params[1];
        break;
      case 'p':
        if (++i == cap.size() || cap[i] < '1' || cap[i] > '9' || depth == 8) return false;
        stack[depth++] = cap[i] <= '2' ? params[cap[i] - '1'] : 0;
        break;
      case 'd': {
        if (depth == 0) return false;
        char digits[16];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, stack[--depth]).ptr);
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

TerminalCaps AnsiTerminalCaps() {
  return TerminalCaps{
      .CursorAddress = "\x1b[%i%p1%d;%p2%dH",
      .CursorRight = "\x1b[%p1%dC",
      .CarriageReturn = "\r",
      .ScrollRegion = "\x1b[%i%p1%d;%p2%dr",
      .ScrollForward = "\n",
      .ScrollReverse = "\x1bM",
      .InsertLine = "\x1b[L",
      .DeleteLine = "\x1b[M",
      .ClearScreen = "\x1b[H\x1b[J",
      .ClearToLineEnd = "\x1b[K",
      .SaveCursor = "\0337",
      .RestoreCursor = "\0338",
      .EnterLineDrawing = "\x1b(0",
      .ExitLineDrawing = "\x1b(B",
      .LineDrawingPairs = "jjkkllmmqqxx",
      .NormalCharset = kIso2022Normal,
      .AutoMargins = true,
      .WrapPending = true,
  };
}

TerminalCaps LoadTerminalCaps(int fd) {
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) return AnsiTerminalCaps();
  TerminalCaps caps;
  // Without cup (dumb) the caps are still the entry's: lines only, no selection screen.
  caps.CursorAddress = WithoutPadding(StringCap(cursor_address));
  caps.ColumnAddress = WithoutPadding(StringCap(column_address));
  caps.CursorRight = WithoutPadding(StringCap(parm_right_cursor));
  caps.CarriageReturn = WithoutPadding(StringCap(carriage_return));
  caps.ScrollRegion = WithoutPadding(StringCap(change_scroll_region));
  caps.ScrollForward = WithoutPadding(StringCap(scroll_forward));
  caps.ScrollReverse = WithoutPadding(StringCap(scroll_reverse));
  caps.ScrollForwardN = WithoutPadding(StringCap(parm_index));
  caps.ScrollReverseN = WithoutPadding(StringCap(parm_rindex));
  caps.InsertLine = WithoutPadding(StringCap(insert_line));
  caps.DeleteLine = WithoutPadding(StringCap(delete_line));
  caps.InsertLines = WithoutPadding(StringCap(parm_insert_line));
  caps.DeleteLines = WithoutPadding(StringCap(parm_delete_line));
  caps.ClearScreen = WithoutPadding(StringCap(clear_screen));
  caps.ClearToLineEnd = WithoutPadding(StringCap(clr_eol));
  caps.SaveCursor = WithoutPadding(StringCap(save_cursor));
  caps.RestoreCursor = WithoutPadding(StringCap(restore_cursor));
  caps.EnterLineDrawing = WithoutPadding(StringCap(enter_alt_charset_mode));
  caps.ExitLineDrawing = WithoutPadding(StringCap(exit_alt_charset_mode));
  caps.EnableLineDrawing = WithoutPadding(StringCap(ena_acs));
  caps.LineDrawingPairs = StringCap(acs_chars);
  // Elsewhere the way out of the line-drawing set is all there is.
  caps.NormalCharset = UsesIso2022(caps) ? kIso2022Normal : caps.ExitLineDrawing;
  caps.InsertCharacter = WithoutPadding(StringCap(insert_character));
  if (caps.InsertCharacter.empty())
    caps.InsertCharacter = FormatCap(WithoutPadding(StringCap(parm_ich)), 1);
  caps.AutoMargins = FlagCap(auto_right_margin);
  caps.WrapPending = FlagCap(eat_newline_glitch);
  caps.Lines = NumberCap(lines);
  caps.Columns = NumberCap(columns);
  // Everything is copied out; a second console (the lines after the screen) loads its own.
  del_curterm(cur_term);
  return caps;
}

// Read as tiparm reads a template to learn its parameters' types: each % starts a
// conversion, with flags before its letter, and a few letters take the bytes after them.
bool TakesTextParameter(std::string_view cap) {
  std::size_t i = 0;
  while (i < cap.size()) {
    if (cap[i++] != '%') continue;
    bool minus_allowed = false;
    for (; i < cap.size(); ++i) {
      char c = cap[i];
      if (c == ':') minus_allowed = true;
      if (!(c == ':' || c == '.' || c == '#' || c == ' ' || (c >= '0' && c <= '9') ||
            (c == '-' && minus_allowed)))
        break;
    }
    if (i >= cap.size()) break;
    switch (cap[i]) {
      case 's':
      case 'l':
        return true;
      case 'p':
      case 'P':
      case 'g':
        ++i;
        break;
      case '\'':
        i += 2;
        break;
      case '{':
        ++i;
        while (i < cap.size() && cap[i] >= '0' && cap[i] <= '9') ++i;
        break;
      default:
        break;
    }
    ++i;
  }
  return false;
}

std::string FormatCap(const std::string& cap, int first, int second) {
  if (cap.empty()) return std::string();
  if (cap.find('%') == std::string::npos) return cap;
  std::string plain;
  if (FormatPlain(cap, first, second, plain)) return plain;
  // tiparm would read a text parameter's pointer where only numbers were passed.
  if (TakesTextParameter(cap)) return std::string();
  // It reads as many parameters as the template names, up to nine.
  const char* text = tiparm(cap.c_str(), first, second, 0, 0, 0, 0, 0, 0, 0);
  return text ? std::string(text) : std::string();
}

CapTemplate::CapTemplate(const std::string& cap) : cap_(cap) {
  compiled_ = Compile();
}

// As FormatPlain reads the template, with the parameters' places kept in place of values.
bool CapTemplate::Compile() {
  if (cap_.empty()) return true;
  struct Pushed {
    std::int8_t Param;
    std::int8_t Add;
  };
  std::array<Pushed, 8> stack{};
  std::size_t depth = 0;
  int increments = 0;
  for (std::size_t i = 0; i < cap_.size(); ++i) {
    if (cap_[i] != '%') {
      literal_ += cap_[i];
      continue;
    }
    if (++i == cap_.size()) return false;
    switch (cap_[i]) {
      case '%':
        literal_ += '%';
        break;
      case 'i':
        increments = 1;  // once, as FormatPlain
        break;
      case 'p':
        if (++i == cap_.size() || cap_[i] < '1' || cap_[i] > '9' || depth == stack.size())
          return false;
        stack[depth++] = cap_[i] <= '2' ? Pushed{static_cast<std::int8_t>(cap_[i] - '1'),
                                                 static_cast<std::int8_t>(increments)}
                                        : Pushed{2, 0};
        break;
      case 'd':
        if (depth == 0 || piece_count_ == kMostPieces || literal_.size() > UINT16_MAX) return false;
        --depth;
        pieces_[piece_count_++] = Piece{static_cast<std::uint16_t>(literal_.size()),
                                        stack[depth].Param, stack[depth].Add};
        break;
      default:
        return false;
    }
  }
  return true;
}

int CapTemplate::Value(const Piece& piece, int first, int second) const {
  if (piece.Param == 2) return 0;
  return (piece.Param == 0 ? first : second) + piece.Add;
}

void CapTemplate::AppendTo(std::string& out, int first, int second) const {
  if (!compiled_) {
    out += FormatCap(cap_, first, second);
    return;
  }
  std::size_t at = 0;
  for (std::size_t p = 0; p < piece_count_; ++p) {
    const Piece& piece = pieces_[p];
    out.append(literal_, at, piece.LiteralEnd - at);
    char digits[16];
    out.append(digits,
               std::to_chars(digits, digits + sizeof digits, Value(piece, first, second)).ptr);
    at = piece.LiteralEnd;
  }
  out.append(literal_, at);
}

std::size_t CapTemplate::Size(int first, int second) const {
  if (!compiled_) return FormatCap(cap_, first, second).size();
  std::size_t size = literal_.size();
  for (std::size_t p = 0; p < piece_count_; ++p) {
    char digits[16];
    size += static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, Value(pieces_[p], first, second)).ptr -
        digits);
  }
  return size;
}

GlyphForms LineDrawingGlyphForms(const TerminalCaps& caps) {
  if (caps.EnterLineDrawing.empty() || caps.ExitLineDrawing.empty()) return AsciiGlyphForms();
  // The VT100 characters of the single-line corners and edges, in FrameGlyph order.
  static constexpr std::array<char, 6> kVt100 = {'l', 'k', 'm', 'j', 'q', 'x'};
  GlyphForms forms;
  forms.LineDrawing = true;
  const std::string& pairs = caps.LineDrawingPairs;
  for (std::size_t g = 0; g < kVt100.size(); ++g) {
    std::size_t at = 0;
    while (at + 1 < pairs.size() && pairs[at] != kVt100[g]) at += 2;
    if (at + 1 >= pairs.size()) return AsciiGlyphForms();
    forms.Text[g] = std::string(1, pairs[at + 1]);
  }
  return forms;
}
