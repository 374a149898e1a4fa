#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// A broken invariant is a finding: say which and stop, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

// Consumes bytes from the front of the input.
struct FuzzInput {
  std::string_view rest;
  unsigned Byte() {
    if (rest.empty()) return 0;
    unsigned b = static_cast<unsigned char>(rest.front());
    rest.remove_prefix(1);
    return b;
  }
  // Up to the next 0 byte (which is dropped), or the rest.
  std::string_view Field() {
    std::size_t end = rest.find('\0');
    std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
  }
};
