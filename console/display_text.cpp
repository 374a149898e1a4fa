#include "console/display_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cwchar>

namespace {

std::uint8_t ByteAt(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

// The range the second byte of a sequence must lie in: this is what rules out overlong
// forms, surrogates and code points past U+10FFFF.
struct LeadRule {
  std::size_t Length;
  std::uint8_t SecondLow;
  std::uint8_t SecondHigh;
};

LeadRule RuleFor(std::uint8_t lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return {2, 0x80, 0xbf};
  if (lead == 0xe0) return {3, 0xa0, 0xbf};
  if (lead == 0xed) return {3, 0x80, 0x9f};
  if (lead >= 0xe1 && lead <= 0xef) return {3, 0x80, 0xbf};
  if (lead == 0xf0) return {4, 0x90, 0xbf};
  if (lead >= 0xf1 && lead <= 0xf3) return {4, 0x80, 0xbf};
  if (lead == 0xf4) return {4, 0x80, 0x8f};
  return {0, 0, 0};
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  std::uint8_t lead = ByteAt(bytes, 0);
  if (lead < 0x80) return 1;
  LeadRule rule = RuleFor(lead);
  if (rule.Length == 0 || bytes.size() < rule.Length) return 0;
  for (std::size_t i = 1; i < rule.Length; ++i) {
    std::uint8_t b = ByteAt(bytes, i);
    if (b < (i == 1 ? rule.SecondLow : 0x80) || b > (i == 1 ? rule.SecondHigh : 0xbf)) return 0;
  }
  return rule.Length;
}

namespace {

// Invisible characters that steer how text is laid out (bidirectional controls and the
// like). A terminal may act on them, so they are not shown.
bool IsFormatControl(char32_t c) {
  return c == 0x061c || c == 0x180e || (c >= 0x200b && c <= 0x200f) ||
         (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff ||
         (c >= 0xfff9 && c <= 0xfffb);
}

DisplayChar Unprintable(std::size_t length) {
  return DisplayChar{length, false, 1};
}

DisplayChar ClassifyCodePoint(char32_t c, std::size_t length) {
  if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || IsFormatControl(c)) return Unprintable(length);
  int width = wcwidth(static_cast<wchar_t>(c));
  // No character is wider than its bytes; if the locale said so, columns could not add up.
  if (width < 0 || static_cast<std::size_t>(width) > length) return Unprintable(length);
  return DisplayChar{length, true, width};
}

DisplayChar DecodeUtf8(std::string_view bytes, bool more_may_follow) {
  std::uint8_t lead = ByteAt(bytes, 0);
  if (lead < 0x80) return ClassifyCodePoint(lead, 1);
  LeadRule rule = RuleFor(lead);
  if (rule.Length == 0) return Unprintable(1);
  char32_t c = lead & (0x7f >> rule.Length);
  for (std::size_t i = 1; i < rule.Length; ++i) {
    if (i == bytes.size()) return more_may_follow ? DisplayChar{0, false, 0} : Unprintable(1);
    std::uint8_t b = ByteAt(bytes, i);
    std::uint8_t low = i == 1 ? rule.SecondLow : 0x80;
    std::uint8_t high = i == 1 ? rule.SecondHigh : 0xbf;
    if (b < low || b > high) return Unprintable(1);
    c = (c << 6) | (b & 0x3f);
  }
  return ClassifyCodePoint(c, rule.Length);
}

// The bytes of the cells from first on, as far as one character can reach and up to the
// next frame glyph.
std::string_view RunBytes(std::span<const Cell> cells, std::size_t first,
                          std::array<char, 4>& run) {
  std::size_t n = 0;
  for (std::size_t i = first; i < cells.size() && n < run.size() && !cells[i].IsGlyph; ++i)
    run[n++] = static_cast<char>(cells[i].Byte);
  return std::string_view(run.data(), n);
}

class RowLayout {
 public:
  RowLayout(std::span<const Cell> cells, TextCharset charset, const GlyphForms& glyphs,
            RowPadding padding, std::span<LaidCell> out)
      : cells_(cells), charset_(charset), glyphs_(glyphs), padding_(padding), out_(out) {}

  void Run() {
    if (OneColumnEach()) return LayOutOneColumnEach();
    std::size_t i = 0;
    while (i < cells_.size()) {
      const Cell& cell = cells_[i];
      if (cell.IsGlyph) {
        AddGlyph(static_cast<FrameGlyph>(cell.Byte));
        ++i;
      } else if (cell.Byte == ' ' && EndsAName(i)) {
        AddPadded(Bytes(" "), false);
        ++i;
      } else if (cell.Byte == ' ') {
        Add(Bytes(" "), 1, false, false);
        ++i;
      } else {
        i += AddCharacter(i);
      }
    }
  }

 private:
  static LaidCell Bytes(std::string_view text) {
    LaidCell cell;
    cell.Length = static_cast<std::uint8_t>(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) cell.Bytes[k] = text[k];
    return cell;
  }

  void Add(LaidCell cell, std::int16_t width, bool joined, bool line_drawing) {
    cell.Column = column_;
    cell.Width = width;
    cell.Joined = joined;
    cell.LineDrawing = line_drawing;
    out_[next_++] = cell;
    column_ = static_cast<std::int16_t>(column_ + width);
  }

  // Frame glyphs, blanks and printable ASCII only: each cell is one column, and nothing is
  // ever short to be made up at a gap. The usual row, laid out without the general steps.
  bool OneColumnEach() const {
    return std::all_of(cells_.begin(), cells_.end(), [](const Cell& cell) {
      return cell.IsGlyph || (cell.Byte >= 0x20 && cell.Byte < 0x7f);
    });
  }

  void LayOutOneColumnEach() {
    for (const Cell& cell : cells_) {
      if (cell.IsGlyph) {
        AddGlyph(static_cast<FrameGlyph>(cell.Byte));
        continue;
      }
      LaidCell& laid = out_[next_++];
      laid = LaidCell{};
      laid.Column = column_++;
      laid.Width = 1;
      laid.Length = 1;
      laid.Bytes[0] = static_cast<char>(cell.Byte);
    }
  }

  // A blank before another blank, a frame glyph or the row's end: the gap after a name,
  // where what the row is short is made up. A blank within a written text is part of it.
  bool EndsAName(std::size_t i) const {
    if (padding_ == RowPadding::AtGlyphs || cells_[i].WithinText) return false;
    if (i + 1 >= cells_.size()) return true;
    const Cell& next = cells_[i + 1];
    return next.IsGlyph || next.Byte == ' ';
  }

  // Text of width 1 after the blanks that make up what the row is short.
  void AddPadded(LaidCell cell, bool line_drawing) {
    cell.Pad = static_cast<std::uint16_t>(deficit_);
    Add(cell, static_cast<std::int16_t>(deficit_ + 1), false, line_drawing);
    deficit_ = 0;
  }

  void AddGlyph(FrameGlyph glyph) {
    const std::string& text = glyphs_.Text[static_cast<std::size_t>(glyph)];
    LaidCell cell;
    if (text.size() <= cell.Bytes.size()) {
      cell = Bytes(text);
    } else {
      cell.Length = LaidCell::kGlyphText;
      cell.Bytes[0] = static_cast<char>(glyph);
    }
    AddPadded(cell, glyphs_.LineDrawing);
  }

  // Returns the number of cells the character took.
  std::size_t AddCharacter(std::size_t first) {
    // Printable ASCII is one column wide in every locale.
    std::uint8_t lead = cells_[first].Byte;
    if (lead > 0x20 && lead < 0x7f) {
      LaidCell cell;
      cell.Length = 1;
      cell.Bytes[0] = static_cast<char>(lead);
      Add(cell, 1, false, false);
      return 1;
    }
    std::array<char, 4> bytes;
    std::string_view run = RunBytes(cells_, first, bytes);
    DisplayChar ch = DecodeDisplayChar(run, charset_, false);
    Add(Bytes(DisplayCharText(run, ch)), static_cast<std::int16_t>(ch.Width),
        ch.Printable && ch.Width == 0, false);
    for (std::size_t k = 1; k < ch.Length; ++k) Add(LaidCell{}, 0, true, false);
    deficit_ += ch.Length - static_cast<std::size_t>(ch.Width);
    return ch.Length;
  }

  std::span<const Cell> cells_;
  TextCharset charset_;
  const GlyphForms& glyphs_;
  RowPadding padding_;
  std::span<LaidCell> out_;
  std::size_t next_ = 0;
  std::int16_t column_ = 1;
  std::size_t deficit_ = 0;
};

}  // namespace

DisplayChar DecodeDisplayChar(std::string_view bytes, TextCharset charset, bool more_may_follow) {
  if (charset == TextCharset::Utf8) return DecodeUtf8(bytes, more_may_follow);
  std::uint8_t b = ByteAt(bytes, 0);
  return b >= 0x20 && b < 0x7f ? DisplayChar{1, true, 1} : Unprintable(1);
}

std::string_view DisplayCharText(std::string_view bytes, const DisplayChar& ch) {
  return ch.Printable ? bytes.substr(0, ch.Length) : std::string_view("?");
}

GlyphForms UnicodeGlyphForms() {
  GlyphForms forms;
  for (std::size_t g = 0; g < forms.Text.size(); ++g)
    forms.Text[g] = FrameGlyphText(static_cast<FrameGlyph>(g));
  return forms;
}

GlyphForms AsciiGlyphForms() {
  return GlyphForms{{"+", "+", "+", "+", "=", "|"}, false};
}

std::string_view LaidBody(const LaidCell& cell, const GlyphForms& glyphs) {
  if (cell.Length == LaidCell::kGlyphText)
    return glyphs.Text[static_cast<std::size_t>(static_cast<std::uint8_t>(cell.Bytes[0]))];
  return std::string_view(cell.Bytes.data(), cell.Length);
}

std::size_t LaidTextSize(const LaidCell& cell, const GlyphForms& glyphs) {
  return cell.Pad + LaidBody(cell, glyphs).size();
}

void AppendLaidText(const LaidCell& cell, const GlyphForms& glyphs, std::string& out) {
  if (cell.Pad > 0) out.append(cell.Pad, ' ');
  out += LaidBody(cell, glyphs);
}

bool LaidTextBlank(const LaidCell& cell, const GlyphForms& glyphs) {
  return LaidBody(cell, glyphs).find_first_not_of(' ') == std::string_view::npos;
}

bool SameLaidCell(const LaidCell& a, const LaidCell& b, const GlyphForms& glyphs) {
  static_assert(sizeof(LaidCell) == 14, "a LaidCell without padding");
  if (std::memcmp(&a, &b, sizeof a) == 0) return true;
  if (a.Column != b.Column || a.Width != b.Width || a.Joined != b.Joined ||
      a.LineDrawing != b.LineDrawing)
    return false;
  // Bytes past Length are zeros.
  bool both_bytes = a.Length != LaidCell::kGlyphText && b.Length != LaidCell::kGlyphText;
  if (a.Pad == b.Pad && both_bytes)
    return a.Length == b.Length &&
           std::bit_cast<std::uint32_t>(a.Bytes) == std::bit_cast<std::uint32_t>(b.Bytes);
  std::string_view body_a = LaidBody(a, glyphs);
  std::string_view body_b = LaidBody(b, glyphs);
  if (a.Pad == b.Pad) return body_a == body_b;
  // The same text may be padded otherwise where a body starts with blanks.
  if (a.Pad + body_a.size() != b.Pad + body_b.size()) return false;
  std::string text_a, text_b;
  AppendLaidText(a, glyphs, text_a);
  AppendLaidText(b, glyphs, text_b);
  return text_a == text_b;
}

DisplayCell ToDisplayCell(const LaidCell& cell, const GlyphForms& glyphs) {
  DisplayCell shown{std::string(), cell.Column, cell.Width, cell.Joined, cell.LineDrawing};
  AppendLaidText(cell, glyphs, shown.Text);
  return shown;
}

void LayOutRowCells(std::span<const Cell> cells, TextCharset charset, const GlyphForms& glyphs,
                    RowPadding padding, std::span<LaidCell> out) {
  RowLayout(cells, charset, glyphs, padding, out).Run();
}

std::vector<DisplayCell> LayOutRow(std::span<const Cell> cells, TextCharset charset,
                                   const GlyphForms& glyphs, RowPadding padding) {
  std::vector<LaidCell> laid(cells.size());
  LayOutRowCells(cells, charset, glyphs, padding, laid);
  std::vector<DisplayCell> shown;
  shown.reserve(laid.size());
  for (const LaidCell& cell : laid) shown.push_back(ToDisplayCell(cell, glyphs));
  return shown;
}
