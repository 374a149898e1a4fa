#pragma once

#include <cstdint>

// A to Z become a to z; every other byte, UTF-8 included, stays as it is. Names are shown,
// ordered, searched and matched by this folding alone.
constexpr std::uint8_t LowerCaseChar(std::uint8_t byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<std::uint8_t>(byte + 32) : byte;
}
