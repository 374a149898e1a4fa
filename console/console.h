#pragma once

#include <cstdint>
#include <string_view>

#include "base/failure.h"

// The six frame glyphs, in the order the frame drawer names them. They are not bytes of a
// name: a name byte that happens to equal a DOS box-drawing code is shown as itself.
enum class FrameGlyph : std::uint8_t {
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Horizontal,
  Vertical,
};

// The text console: an 80 by 25 screen of cells with one active window, and a keyboard.
// Positions are (column, row) from 1, relative to the active window. The picker calls
// nothing else to reach the screen; text goes out through Write, WriteLineEnd and
// WriteFrameGlyph. A console whose device fails keeps the first failure, shows nothing
// more and gives Esc for every key, so the run winds down; its top then reports Failure().
struct Console {
  virtual ~Console() = default;

  // Screen cells, not window cells; the cursor goes to the window's (1, 1).
  virtual void SetTextWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                             std::int16_t bottom) = 0;
  // A position outside the window is ignored.
  virtual void MoveCursor(std::int16_t column, std::int16_t row) = 0;
  virtual std::int16_t CursorColumn() = 0;
  virtual std::int16_t CursorRow() = 0;
  virtual void ClearWindow() = 0;
  virtual void ClearToLineEnd() = 0;
  virtual void InsertLine() = 0;
  virtual void DeleteLine() = 0;

  // Bytes shown one per cell at the cursor, wrapping at the window's right edge and
  // scrolling on its bottom row. No byte is a control: each is shown as a character.
  virtual void Write(std::string_view text) = 0;
  virtual void WriteLineEnd() = 0;
  virtual void WriteFrameGlyph(FrameGlyph glyph) = 0;
  // Pushes what was written to the device.
  virtual void Flush() = 0;

  // Waits for a key and returns one byte; an extended key gives 0, then its PC scan code.
  virtual std::uint8_t ReadKeyByte() = 0;
  // Reads one line of typing and throws it away; end of input counts as Enter.
  virtual void ReadLine() = 0;

  // While the program works on without the keyboard (the list being written), the terminal
  // has its own modes back, the screen staying as drawn: Ctrl-C and Ctrl-Z then come as the
  // terminal's own signals. The next key read takes the keyboard again.
  virtual void ReleaseKeyboard() = 0;

  // The first failure of the device, if any.
  virtual SystemFailure Failure() const = 0;
};
