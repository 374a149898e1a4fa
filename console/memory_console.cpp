/*
 * Plays a console in memory: output goes to a screen model and, as text, to a transcript, while
 * keys come from a queue filled beforehand. Reading a key also moves the clock, so a script sets
 * its own timing.
 */
#include "console/memory_console.h"

#include "console/pc_keys.h"

void MemoryConsole::SetTextWindow(std::int16_t left, std::int16_t top, std::int16_t right,
                                  std::int16_t bottom) {
  screen_.SetTextWindow(left, top, right, bottom);
}

void MemoryConsole::MoveCursor(std::int16_t column, std::int16_t row) {
  screen_.MoveCursor(column, row);
}

void MemoryConsole::ClearWindow() {
  ++counts_.ClearWindows;
  screen_.ClearWindow();
}

void MemoryConsole::ClearToLineEnd() {
  screen_.ClearToLineEnd();
}

void MemoryConsole::InsertLine() {
  ++counts_.InsertLines;
  screen_.InsertLine();
}

void MemoryConsole::DeleteLine() {
  ++counts_.DeleteLines;
  screen_.DeleteLine();
}

void MemoryConsole::Write(std::string_view text) {
  ++counts_.Writes;
  transcript_ += text;
  screen_.Write(text);
}

void MemoryConsole::WriteLineEnd() {
  // The transcript takes a bare LF here, and Writes does not count it.
  transcript_ += '\n';
  screen_.WriteLineEnd();
}

void MemoryConsole::WriteFrameGlyph(FrameGlyph glyph) {
  ++counts_.Writes;
  transcript_ += FrameGlyphText(glyph);
  screen_.WriteGlyph(glyph);
}

std::uint8_t MemoryConsole::ReadKeyByte() {
  // A script that runs out of keys leaves the way a user would; the test can see it did.
  if (failure_) return pc_key::kEsc;
  // A failure returns before this, so it neither uses up a queued key nor counts as a missing one.
  if (keys_.empty()) {
    ++counts_.KeysMissing;
    return pc_key::kEsc;
  }
  Key key = keys_.front();
  keys_.pop_front();
  clock_.Advance(key.Gap);
  return key.Byte;
}

void MemoryConsole::ReadLine() {
  ++counts_.LinesRead;
}

// The gap applies to each byte, not each key: an extended key's two bytes with a gap of 50 move
// the clock by 100.
void MemoryConsole::QueueKeys(std::string_view bytes, int gap_hundredths) {
  for (char c : bytes) keys_.push_back(Key{static_cast<std::uint8_t>(c), gap_hundredths});
}
