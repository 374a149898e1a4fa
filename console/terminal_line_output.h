#pragma once

#include <string>
#include <string_view>

#include "console/display_text.h"
#include "console/screen_model.h"
#include "console/terminal_caps.h"

// Text as ordinary lines, from wherever the terminal's cursor stands: what the console
// sends before it takes the screen over, and all it sends where there is no terminal.
// It follows the screen model's columns (80 to a line, wrapping after the last) and keeps
// the terminal's column apart from them, so that blanks and column moves make up for
// characters narrower than their bytes.
class LineOutput {
 public:
  // line_end ends every line, and every wrap after column 80: CR LF for a terminal, the text
  // line end for a file or a pipe. Three caps are used (there are none without a terminal):
  // the normal character set before the first byte, the line-drawing set enabled once before
  // the first glyph, and the move one column right.
  LineOutput(TextCharset charset, GlyphForms glyphs, const TerminalCaps& caps,
             std::string line_end);

  void Write(std::string_view bytes, std::string& out);
  void WriteGlyph(FrameGlyph glyph, std::string& out);
  void WriteLineEnd(std::string& out);
  // To a screen column of the current line, 1 to 80: blanks forward, backspaces back.
  void MoveToColumn(int column, std::string& out);
  // The terminal's width, where there is one: a full line leaves the cursor waiting on the
  // last column of a terminal just 80 wide, and past it on a wider one.
  void SetTerminalColumns(int columns) { terminal_columns_ = columns; }
  // Sends a character that still waits for its later bytes, as "?".
  void Finish(std::string& out);
  // The terminal's cursor is at the start of a line (after the echo of a line read).
  void StartLine();

 private:
  void WrapIfFull(std::string& out);
  // Whatever goes out first puts the terminal on its normal set.
  void Start(std::string& out);
  void Drain(bool more_may_follow, std::string& out);
  void PadTo(int column, std::string& out);

  TextCharset charset_;
  GlyphForms glyphs_;
  std::string enter_line_drawing_;
  std::string exit_line_drawing_;
  std::string line_end_;
  std::string normal_charset_;       // emptied once sent
  std::string enable_line_drawing_;  // emptied once sent
  std::string cursor_right_;
  std::string pending_;       // the first bytes of a character
  int column_ = 1;            // the model's column for the next byte, 1 to 81
  int terminal_column_ = 1;   // where the terminal's cursor is
  int terminal_columns_ = 0;  // 0: no width, nothing waits at an edge
};
