#include "console/key_decoder.h"

#include <vector>

#include "console/pc_keys.h"

namespace {

using namespace pc_key;

// Scan codes of the letter keys a to z, which Alt with a letter gives.
constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

// Bytes a terminal sends where the PC gives other ones.
constexpr std::uint8_t kTerminalNul = 0;      // Ctrl-@ (or Ctrl-Space)
constexpr std::uint8_t kTerminalBreak = 3;    // Ctrl-C: a break, not a key
constexpr std::uint8_t kTerminalErase = 127;  // the Backspace key

// xterm's modifier parameter: 1 plus shift 1, alt 2, ctrl 4.
constexpr int kPlain = 1;
constexpr int kShift = 2;
constexpr int kCtrl = 5;

DecodedKey Plain(std::size_t consumed, std::uint8_t byte) {
  return DecodedKey{KeyOutcome::Bytes, consumed, {byte, 0}, 1};
}

DecodedKey Extended(std::size_t consumed, std::uint8_t scan) {
  return DecodedKey{KeyOutcome::Bytes, consumed, {0, scan}, 2};
}

DecodedKey Nothing(std::size_t consumed) {
  return DecodedKey{KeyOutcome::Nothing, consumed, {}, 0};
}

DecodedKey NeedMore() {
  return DecodedKey{};
}

bool IsParameter(std::uint8_t c) {
  return c >= 0x30 && c <= 0x3f;
}
bool IsIntermediate(std::uint8_t c) {
  return c >= 0x20 && c <= 0x2f;
}
bool IsFinal(std::uint8_t c) {
  return c >= 0x40 && c <= 0x7e;
}
bool IsLetter(std::uint8_t c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

std::uint8_t At(std::string_view input, std::size_t i) {
  return static_cast<std::uint8_t>(input[i]);
}

// Numbers of a parameter string such as "1;5"; empty fields count as 0. False when it holds
// anything but digits and semicolons (private parameters).
bool ParseParameters(std::string_view text, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (IsDigit(static_cast<std::uint8_t>(c))) {
      int& n = numbers.back();
      if (n < 10000) n = n * 10 + (c - '0');
    } else {
      return false;
    }
  }
  if (text.empty()) numbers.clear();
  return true;
}

bool IsCursorScan(std::uint8_t scan) {
  return scan >= kHome && scan <= kDelete;
}

// The PC byte pair for an edit or cursor key with an xterm modifier; only Shift (which
// the PC ignores on these keys) and the six Ctrl combinations have one.
DecodedKey ModifiedCursorKey(std::size_t consumed, std::uint8_t scan, int modifier) {
  if (modifier == kPlain || modifier == kShift) return Extended(consumed, scan);
  if (modifier != kCtrl) return Nothing(consumed);
  switch (scan) {
    case kLeft:
      return Extended(consumed, kCtrlLeft);
    case kRight:
      return Extended(consumed, kCtrlRight);
    case kEnd:
      return Extended(consumed, kCtrlEnd);
    case kPageDown:
      return Extended(consumed, kCtrlPageDown);
    case kHome:
      return Extended(consumed, kCtrlHome);
    case kPageUp:
      return Extended(consumed, kCtrlPageUp);
    default:
      return Nothing(consumed);
  }
}

DecodedKey ModifiedKey(std::size_t consumed, std::uint8_t scan, int modifier) {
  if (scan == 0) return Nothing(consumed);
  if (IsCursorScan(scan)) return ModifiedCursorKey(consumed, scan, modifier);
  if (scan == kShiftTab && modifier <= kShift) return Extended(consumed, scan);
  if (modifier != kPlain) return Nothing(consumed);
  return Extended(consumed, scan);
}

// The scan code of a key whose sequence ends in a letter (CSI or SS3 form), or 0.
std::uint8_t LetterKeyScan(std::uint8_t final_byte) {
  constexpr std::string_view kFinals = "ABCDHFPQRS";
  constexpr std::array<std::uint8_t, kFinals.size()> kScans = {
      kUp, kDown, kRight, kLeft, kHome, kEnd, kF1, kF1 + 1, kF1 + 2, kF1 + 3};
  std::size_t at = kFinals.find(static_cast<char>(final_byte));
  return at == std::string_view::npos ? 0 : kScans[at];
}

// The scan code of a VT220-style key, ESC [ n ~, or 0. 16 and 22 are gaps in the
// function keys' numbers.
std::uint8_t TildeKeyScan(int n) {
  struct Key {
    int Number;
    std::uint8_t Scan;
  };
  static constexpr Key kKeys[] = {
      {1, kHome},     {2, kInsert},  {3, kDelete},  {4, kEnd},     {5, kPageUp},
      {6, kPageDown}, {7, kHome},    {8, kEnd},     {11, kF1},     {12, kF1 + 1},
      {13, kF1 + 2},  {14, kF1 + 3}, {15, kF1 + 4}, {17, kF1 + 5}, {18, kF1 + 6},
      {19, kF1 + 7},  {20, kF1 + 8}, {21, kF1 + 9}, {23, kF11},    {24, kF12},
  };
  for (const Key& key : kKeys)
    if (key.Number == n) return key.Scan;
  return 0;
}

DecodedKey MapCsi(std::size_t consumed, std::string_view parameters, std::uint8_t final_byte) {
  std::vector<int> p;
  if (!ParseParameters(parameters, p) || p.size() > 2) return Nothing(consumed);
  if (final_byte == '~' || final_byte == '^') {
    // rxvt marks Ctrl with '^' instead of a modifier parameter.
    if (p.empty()) return Nothing(consumed);
    int modifier = final_byte == '^' ? kCtrl : (p.size() == 2 ? p[1] : kPlain);
    if (final_byte == '^' && p.size() == 2) return Nothing(consumed);
    return ModifiedKey(consumed, TildeKeyScan(p[0]), modifier);
  }
  int modifier = p.size() == 2 ? p[1] : kPlain;
  if (final_byte == 'Z') return ModifiedKey(consumed, kShiftTab, modifier);
  // rxvt's Shift with an arrow key.
  if (final_byte >= 'a' && final_byte <= 'd' && p.empty())
    return ModifiedKey(consumed, LetterKeyScan(static_cast<std::uint8_t>(final_byte - 0x20)),
                       kShift);
  return ModifiedKey(consumed, LetterKeyScan(final_byte), modifier);
}

// ESC [ [ A to ESC [ [ E: the Linux console's F1 to F5.
DecodedKey DecodeLinuxFunctionKey(std::string_view input, bool more_may_come) {
  if (input.size() < 4) return more_may_come ? NeedMore() : Nothing(input.size());
  std::uint8_t c = At(input, 3);
  if (c >= 'A' && c <= 'E') return Extended(4, static_cast<std::uint8_t>(kF1 + (c - 'A')));
  return IsIntermediate(c) || IsParameter(c) || IsFinal(c) ? Nothing(4) : Nothing(3);
}

DecodedKey DecodeCsi(std::string_view input, bool more_may_come) {
  if (input.size() > 2 && input[2] == '[') return DecodeLinuxFunctionKey(input, more_may_come);
  std::size_t i = 2;
  while (i < input.size() && IsParameter(At(input, i))) ++i;
  std::size_t parameters_end = i;
  while (i < input.size() && IsIntermediate(At(input, i))) ++i;
  if (i == input.size()) return more_may_come ? NeedMore() : Nothing(i);
  // A byte that cannot be part of the sequence ends it; that byte is a key of its own.
  if (!IsFinal(At(input, i))) return Nothing(i);
  if (i != parameters_end) return Nothing(i + 1);
  return MapCsi(i + 1, input.substr(2, parameters_end - 2), At(input, i));
}

DecodedKey MapSs3(std::size_t consumed, std::string_view parameters, std::uint8_t final_byte) {
  std::vector<int> p;
  if (!ParseParameters(parameters, p)) return Nothing(consumed);
  int modifier = p.empty() ? kPlain : p.back();
  // The keypad in application mode.
  if (final_byte == 'M' && p.empty()) return Plain(consumed, kEnter);
  if (final_byte >= 'j' && final_byte <= 'y' && p.empty())
    return Plain(consumed, static_cast<std::uint8_t>("*+,-./0123456789"[final_byte - 'j']));
  // rxvt's Ctrl with Left and Right.
  if (final_byte == 'd' && p.empty()) return Extended(consumed, kCtrlLeft);
  if (final_byte == 'c' && p.empty()) return Extended(consumed, kCtrlRight);
  return ModifiedKey(consumed, LetterKeyScan(final_byte), modifier);
}

DecodedKey DecodeSs3(std::string_view input, bool more_may_come) {
  std::size_t i = 2;
  while (i < input.size() && IsParameter(At(input, i))) ++i;
  if (i == input.size()) {
    if (more_may_come) return NeedMore();
    return i == 2 ? Extended(2, kLetterScan['o' - 'a']) : Nothing(i);  // Alt with O
  }
  if (!IsFinal(At(input, i))) return Nothing(i);
  return MapSs3(i + 1, input.substr(2, i - 2), At(input, i));
}

DecodedKey DecodeEscape(std::string_view input, bool more_may_come) {
  if (input.size() == 1) return more_may_come ? NeedMore() : Plain(1, kEsc);
  std::uint8_t next = At(input, 1);
  if (next == '[') return DecodeCsi(input, more_may_come);
  if (next == 'O') return DecodeSs3(input, more_may_come);
  if (IsLetter(next)) return Extended(2, kLetterScan[(next | 0x20) - 'a']);
  if (IsDigit(next))
    return Extended(
        2, static_cast<std::uint8_t>(next == '0' ? kAltDigit1 + 9 : kAltDigit1 + (next - '1')));
  // Alt with any other printable key: the PC has no byte pair for most of them.
  if (next >= 0x20 && next <= 0x7e) return Nothing(2);
  // A control byte (ESC included) or a byte past ASCII: the ESC was the Esc key.
  return Plain(1, kEsc);
}

}  // namespace

DecodedKey DecodeKey(std::string_view input, bool more_may_come) {
  if (input.empty()) return NeedMore();
  std::uint8_t first = At(input, 0);
  switch (first) {
    case kEsc:
      return DecodeEscape(input, more_may_come);
    case kTerminalBreak:
      return DecodedKey{KeyOutcome::Break, 1, {}, 0};
    case kTerminalErase:
      return Plain(1, kBackspace);
    // A lone 0 would start an extended key: Ctrl-@ is 0 then 3 on the PC.
    case kTerminalNul:
      return Extended(1, kCtrlAt);
    default:
      return Plain(1, first);
  }
}
