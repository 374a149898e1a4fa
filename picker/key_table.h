#pragma once

#include <cstdint>

// What one key byte does on the selection screen.
enum class KeyAction : std::uint8_t {
  Accept,
  Abort,
  MarkAndStep,    // marks the name under the cursor, then steps down
  UnmarkAndStep,  // unmarks it, then steps down; when browsing it only steps
  Home,
  Up,
  PageUp,
  Left,
  Right,
  End,
  Down,
  PageDown,
  TypeAhead,
};

// True for the bytes of the s rule ("s" and "S"): whether they mark depends on the time since
// the last type-ahead character, so the navigator reads the clock for them.
constexpr bool TakesSRule(std::uint8_t byte) {
  return byte == 's' || byte == 'S';
}

// Decides what a byte does. since_type_ahead, in hundredths, counts only for the bytes of
// the s rule; select_mode: an output file is named, so names can be marked.
KeyAction ClassifyKey(std::uint8_t byte, std::int32_t since_type_ahead, bool select_mode);
