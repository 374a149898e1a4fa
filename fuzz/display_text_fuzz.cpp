// Any row of name bytes and frame glyphs: what goes to the terminal is printable text that
// cannot drive it, and every cell keeps its column.
#include <clocale>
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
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
