#include "console/terminal_line_output.h"

#include <algorithm>
#include <utility>

LineOutput::LineOutput(TextCharset charset, GlyphForms glyphs, std::string enter_line_drawing,
                       std::string exit_line_drawing, std::string line_end,
                       std::string enable_line_drawing)
    : charset_(charset),
      glyphs_(std::move(glyphs)),
      enter_line_drawing_(std::move(enter_line_drawing)),
      exit_line_drawing_(std::move(exit_line_drawing)),
      line_end_(std::move(line_end)),
      enable_line_drawing_(std::move(enable_line_drawing)) {}

void LineOutput::WrapIfFull(std::string& out) {
  if (column_ <= ScreenModel::kColumns) return;
  WriteLineEnd(out);
}

void LineOutput::Drain(bool more_may_follow, std::string& out) {
  while (!pending_.empty()) {
    DisplayChar ch = DecodeDisplayChar(pending_, charset_, more_may_follow);
    if (ch.Length == 0) return;
    out += DisplayCharText(pending_, ch);
    terminal_column_ += ch.Width;
    pending_.erase(0, ch.Length);
  }
}

void LineOutput::PadTo(int column, std::string& out) {
  if (column <= terminal_column_) return;
  out.append(static_cast<std::size_t>(column - terminal_column_), ' ');
  terminal_column_ = column;
}

void LineOutput::Write(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    WrapIfFull(out);
    if (c == ' ') {
      // A blank may be part of a name: what a character is narrower than its bytes is made
      // up at the next move or glyph, where the grid's next cell starts.
      Drain(false, out);
      out += ' ';
      ++terminal_column_;
    } else {
      pending_ += c;
      Drain(true, out);
    }
    ++column_;
  }
}

void LineOutput::WriteGlyph(FrameGlyph glyph, std::string& out) {
  WrapIfFull(out);
  Drain(false, out);
  PadTo(column_, out);
  const std::string& text = glyphs_.Text[static_cast<std::size_t>(glyph)];
  if (glyphs_.LineDrawing) {
    out += enable_line_drawing_;
    enable_line_drawing_.clear();
    out += enter_line_drawing_ + text + exit_line_drawing_;
  } else
    out += text;
  ++terminal_column_;
  ++column_;
}

void LineOutput::WriteLineEnd(std::string& out) {
  Drain(false, out);
  out += line_end_;
  StartLine();
}

void LineOutput::MoveToColumn(int column, std::string& out) {
  Drain(false, out);
  PadTo(column, out);
  int at = terminal_columns_ > 0 ? std::min(terminal_column_, terminal_columns_) : terminal_column_;
  if (column < at) out.append(static_cast<std::size_t>(at - column), '\b');
  column_ = terminal_column_ = column;
}

void LineOutput::Finish(std::string& out) {
  Drain(false, out);
}

void LineOutput::StartLine() {
  pending_.clear();
  column_ = terminal_column_ = 1;
}
