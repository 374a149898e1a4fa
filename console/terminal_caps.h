#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/display_text.h"

// The terminfo strings the terminal console sends; an empty string is a capability the
// terminal lacks. Parameterised ones are terminfo templates for FormatCap. Every member
// has an initializer, so designated initializers may leave any out.
struct TerminalCaps {
  std::string CursorAddress{};      // cup: row, column from 0
  std::string ColumnAddress{};      // hpa: column from 0, on the cursor's row
  std::string CursorRight{};        // cuf: count
  std::string CarriageReturn{};     // cr
  std::string ScrollRegion{};       // csr: top, bottom row from 0
  std::string ScrollForward{};      // ind: at the region's bottom row
  std::string ScrollReverse{};      // ri: at the region's top row
  std::string ScrollForwardN{};     // indn: count
  std::string ScrollReverseN{};     // rin: count
  std::string InsertLine{};         // il1
  std::string DeleteLine{};         // dl1
  std::string InsertLines{};        // il: count
  std::string DeleteLines{};        // dl: count
  std::string ClearScreen{};        // clear: blanks the screen, cursor home
  std::string ClearToLineEnd{};     // el: blanks from the cursor on, which stays
  std::string SaveCursor{};         // sc
  std::string RestoreCursor{};      // rc: back where sc saved it
  std::string EnterLineDrawing{};   // smacs
  std::string ExitLineDrawing{};    // rmacs
  std::string EnableLineDrawing{};  // enacs: once, before the first smacs
  std::string LineDrawingPairs{};   // acsc: VT100 line-drawing character, then the terminal's
  std::string NormalCharset{};      // the terminal's own set shifted in, whatever ran before
  std::string InsertCharacter{};    // ich1, or ich of one: the cursor's cell moves right
  bool AutoMargins = true;          // am: a character in the last column may wrap
  bool WrapPending = false;         // xenl: and waits there for the next character to wrap
  int Lines = 0;                    // the terminal's size, where terminfo knows it
  int Columns = 0;

  bool operator==(const TerminalCaps&) const = default;
};

// VT100 and ANSI sequences, for a terminal whose TERM terminfo does not know.
TerminalCaps AnsiTerminalCaps();

// The caps of TERM through setupterm on fd; the ANSI ones where terminfo does not know TERM.
// An entry that can't move the cursor (dumb) gives no CursorAddress.
TerminalCaps LoadTerminalCaps(int fd);

// The capability with its parameters filled in (the rest of the nine are 0), the bytes
// tiparm gives; "" for an absent capability, and for one that takes a text parameter.
std::string FormatCap(const std::string& cap, int first = 0, int second = 0);

// Whether the template holds a text conversion (%s, %l), where tiparm may take a parameter
// as text: such a capability is not one the program can fill in with numbers.
bool TakesTextParameter(std::string_view cap);

// A capability read once, so that filling it in costs no more than its digits: the bytes
// FormatCap gives, for the capabilities a screen update formats many times.
class CapTemplate {
 public:
  CapTemplate() = default;
  explicit CapTemplate(const std::string& cap);

  void AppendTo(std::string& out, int first = 0, int second = 0) const;
  std::size_t Size(int first = 0, int second = 0) const;

 private:
  // The literal bytes up to LiteralEnd, then the parameter (0 or 1, plus Add; 2 for one
  // that is always 0), or nothing where Param is -1.
  struct Piece {
    std::uint16_t LiteralEnd = 0;
    std::int8_t Param = -1;
    std::int8_t Add = 0;
  };
  static constexpr std::size_t kMostPieces = 8;

  bool Compile();
  int Value(const Piece& piece, int first, int second) const;

  std::string cap_;
  bool compiled_ = false;  // false: formatted by FormatCap every time
  std::string literal_;
  std::array<Piece, kMostPieces> pieces_{};
  std::size_t piece_count_ = 0;
};

// The frame glyphs in the terminal's line-drawing set, or the plain stand-ins where it
// has none (or lacks one of the six).
GlyphForms LineDrawingGlyphForms(const TerminalCaps& caps);
