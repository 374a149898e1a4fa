#pragma once

#include <cstdint>

// The PC keyboard's bytes, as ReadKeyByte delivers them: plain keys give their byte; an
// extended key gives 0, then its scan code.
namespace pc_key {

constexpr std::uint8_t kExtended = 0;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

// Scan codes, after the 0 byte.
constexpr std::uint8_t kCtrlAt = 3;  // Ctrl-@
constexpr std::uint8_t kShiftTab = 15;
constexpr std::uint8_t kF1 = 59;
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPageUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPageDown = 81;
constexpr std::uint8_t kInsert = 82;
constexpr std::uint8_t kDelete = 83;
constexpr std::uint8_t kCtrlLeft = 115;
constexpr std::uint8_t kCtrlRight = 116;
constexpr std::uint8_t kCtrlEnd = 117;
constexpr std::uint8_t kCtrlPageDown = 118;
constexpr std::uint8_t kCtrlHome = 119;
constexpr std::uint8_t kAltDigit1 = 120;  // Alt with 1 to 9, then 0: 120 to 129
constexpr std::uint8_t kCtrlPageUp = 132;
constexpr std::uint8_t kF11 = 133;
constexpr std::uint8_t kF12 = 134;

}  // namespace pc_key
