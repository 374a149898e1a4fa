#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "console/display_text.h"
#include "console/terminal_caps.h"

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

// Text of 1 to 8 pieces from the input: a byte as it comes, a run of fewer than `runs` x's,
// or one of `pieces` (what a name's bytes may hold).
inline std::string RandomText(FuzzInput& in, std::span<const std::string_view> pieces,
                              unsigned runs) {
  std::string text;
  unsigned count = 1 + in.Byte() % 8;
  for (unsigned i = 0; i < count; ++i) {
    unsigned kind = in.Byte();
    if (kind < 96)
      text += static_cast<char>(in.Byte());
    else if (kind < 112)
      text.append(in.Byte() % runs, 'x');
    else
      text += pieces[kind % pieces.size()];
  }
  return text;
}

// Character widths are the locale's, as in the picker: the terminal targets run in UTF-8.
inline void UseUtf8Locale() {
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::abort();
}

// How the terminal targets write text: UTF-8 or bytes, and the frame glyphs as Unicode,
// ASCII or the terminal's line-drawing set, chosen by n.
struct TextForms {
  TextCharset Charset;
  GlyphForms Glyphs;
};
inline TextForms PickTextForms(unsigned n, const TerminalCaps& caps) {
  TextCharset charset = n % 2 == 0 ? TextCharset::Utf8 : TextCharset::Bytes;
  switch (n / 2 % 3) {
    case 0:
      return {charset, UnicodeGlyphForms()};
    case 1:
      return {charset, AsciiGlyphForms()};
    default:
      return {charset, LineDrawingGlyphForms(caps)};
  }
}
