// Any row of name bytes and frame glyphs: what goes to the terminal is printable text that
// cannot drive it, and every cell keeps its column. With the first byte's two low bits set,
// a round trip on printable UTF-8: the cells' text is the input, widths as wcwidth says.
#include <clocale>
#include <cwchar>
#include <utility>
#include <vector>

#include "console/display_text.h"
#include "fuzz_support.h"

namespace {

// True when text is valid UTF-8 free of C0 and C1 controls and DEL.
bool SafeUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x20 || lead == 0x7F) return false;
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC2 ? 2
                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
    i += length;
  }
  return true;
}

// Characters that show as themselves: not a control, not one of the invisible characters
// that reorder or hide text, and printable by the C library.
bool Printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF)) return false;
  // The bidirectional marks and overrides, the zero-width characters and the other format
  // characters beside them.
  if (c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
      (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB))
    return false;
  return wcwidth(static_cast<wchar_t>(c)) >= 0;
}

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  return out + static_cast<char>(0x80 | (c & 0x3F));
}

// A round trip: a row of printable characters, written as one text, is laid out as those
// very bytes, each character at the next column and as wide as wcwidth says.
void CheckRoundTrip(const std::uint8_t* data, std::size_t size) {
  std::vector<Cell> cells;
  std::vector<std::pair<std::size_t, int>> starts;  // cell index, width
  for (std::size_t i = 0; i + 2 < size; i += 3) {
    char32_t c = (char32_t{data[i]} << 16 | char32_t{data[i + 1]} << 8 | data[i + 2]) % 0x110000;
    // Mostly the planes in use: the BMP, and the emoji and CJK ones.
    if (data[i] & 0x80) c &= 0xFFFF;
    if (!Printable(c)) continue;
    std::string bytes = Utf8(c);
    if (cells.size() + bytes.size() > ScreenModel::kColumns) break;
    starts.emplace_back(cells.size(), wcwidth(static_cast<wchar_t>(c)));
    for (char b : bytes) cells.push_back(Cell{static_cast<std::uint8_t>(b), false, true});
  }
  std::vector<DisplayCell> shown =
      LayOutRow(cells, TextCharset::Utf8, UnicodeGlyphForms(), RowPadding::AtGlyphs);
  FUZZ_CHECK(shown.size() == cells.size());
  std::string text, input;
  for (const DisplayCell& cell : shown) text += cell.Text;
  for (const Cell& cell : cells) input += static_cast<char>(cell.Byte);
  FUZZ_CHECK(text == input);
  std::int16_t column = 1;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    auto [first, width] = starts[k];
    std::size_t end = k + 1 < starts.size() ? starts[k + 1].first : cells.size();
    FUZZ_CHECK(shown[first].Column == column && shown[first].Width == width);
    for (std::size_t later = first + 1; later < end; ++later)
      FUZZ_CHECK(shown[later].Text.empty() && shown[later].Width == 0 && shown[later].Joined);
    column = static_cast<std::int16_t>(column + width);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 3) == 3) {
    CheckRoundTrip(data + 1, size - 1);
    return 0;
  }
  bool utf8 = (data[0] & 1) != 0;
  std::vector<Cell> cells;
  for (std::size_t i = 1; i < size && cells.size() < ScreenModel::kColumns; ++i) {
    // A byte of 0xFF followed by n < 6 is glyph n; anything else is a name byte.
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] < 6) {
      cells.push_back(Cell{data[i + 1], true});
      ++i;
    } else {
      cells.push_back(Cell{data[i], false});
    }
  }
  TextCharset charset = utf8 ? TextCharset::Utf8 : TextCharset::Bytes;
  GlyphForms glyphs = utf8 ? UnicodeGlyphForms() : AsciiGlyphForms();
  std::vector<DisplayCell> shown = LayOutRow(cells, charset, glyphs);
  FUZZ_CHECK(shown.size() == cells.size());
  std::int16_t column = 1;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const DisplayCell& cell = shown[i];
    FUZZ_CHECK(cell.Column == column);
    column = static_cast<std::int16_t>(column + cell.Width);
    // Where the next character starts, the terminal is never right of the model.
    bool next_starts = i + 1 == shown.size() || !shown[i + 1].Text.empty();
    if (next_starts) FUZZ_CHECK(column <= static_cast<std::int16_t>(i + 2));
    if (utf8)
      FUZZ_CHECK(SafeUtf8(cell.Text));
    else
      for (char c : cell.Text)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F);
    // A glyph, or the blank of a gap after a name, has caught up with the model column.
    bool gap = cells[i].Byte == ' ' && !cells[i].IsGlyph &&
               (i + 1 == cells.size() || cells[i + 1].IsGlyph || cells[i + 1].Byte == ' ');
    if (cells[i].IsGlyph || gap) FUZZ_CHECK(column == static_cast<std::int16_t>(i + 2));
  }
  return 0;
}
