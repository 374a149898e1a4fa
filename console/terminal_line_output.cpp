#include "console/terminal_line_output.h"

#include <algorithm>
#include <utility>

LineOutput::LineOutput(TextCharset charset, GlyphForms glyphs, const TerminalCaps& caps,
                       std::string line_end)
    : charset_(charset),
      glyphs_(std::move(glyphs)),
      enter_line_drawing_(caps.EnterLineDrawing),
      exit_line_drawing_(caps.ExitLineDrawing),
      line_end_(std::move(line_end)),
      normal_charset_(caps.NormalCharset),
      enable_line_drawing_(caps.EnableLineDrawing),
      cursor_right_(FormatCap(caps.CursorRight, 1)) {}

void LineOutput::Start(std::string& out) {
  if (normal_charset_.empty()) return;
  out += normal_charset_;
  normal_charset_.clear();
}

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
  Start(out);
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
  Start(out);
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
  Start(out);
  Drain(false, out);
  out += line_end_;
  StartLine();
}

void LineOutput::MoveToColumn(int column, std::string& out) {
  Start(out);
  Drain(false, out);
  PadTo(column, out);
  // Past the terminal's last column the cursor waits there to wrap, and a backspace takes
  // it one column left.
  bool waiting = terminal_columns_ > 0 && terminal_column_ > terminal_columns_;
  int at = waiting ? terminal_columns_ : terminal_column_;
  if (column < at) out.append(static_cast<std::size_t>(at - column), '\b');
  // Onto the column it waits on, where the next character would wrap to the next line;
  // without a move right it waits on.
  if (column == at && waiting && !cursor_right_.empty()) out += "\b" + cursor_right_;
  column_ = terminal_column_ = column;
}

void LineOutput::Finish(std::string& out) {
  Drain(false, out);
}

void LineOutput::StartLine() {
  pending_.clear();
  column_ = terminal_column_ = 1;
}
