#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class KeyOutcome : std::uint8_t {
  NeedMore,  // a sequence has begun and more bytes may finish it; nothing consumed
  Bytes,     // Count PC bytes (1, or 2: 0 then the scan code of an extended key)
  Nothing,   // a whole sequence with no PC equivalent
  Break,     // the break request (Ctrl-C)
};

// What the first bytes of the keyboard input give as PC keyboard bytes.
struct DecodedKey {
  KeyOutcome Outcome = KeyOutcome::NeedMore;
  std::size_t Consumed = 0;
  std::array<std::uint8_t, 2> Bytes{};
  std::uint8_t Count = 0;

  bool operator==(const DecodedKey&) const = default;
};

// Decodes the key that input starts with. more_may_come is false once the wait after an
// unfinished sequence ran out: a lone ESC is then the Esc key, and any other unfinished
// sequence is read whole and gives nothing. Empty input needs more.
DecodedKey DecodeKey(std::string_view input, bool more_may_come);
