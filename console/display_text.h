#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"

// How the terminal's locale reads bytes: as UTF-8, or as single bytes of which only
// printable ASCII is safe to show.
enum class TextCharset : std::uint8_t { Utf8, Bytes };

// The character that a text starts with, as the terminal is to show it.
struct DisplayChar {
  std::size_t Length = 0;  // bytes taken; 0 for an unfinished sequence that may still complete
  bool Printable = false;  // false: it shows as "?"
  int Width = 1;           // terminal columns; 0 for a combining character
};

// Reads one character from the start of bytes (not empty). Control bytes, C1 controls,
// bytes that are not part of valid UTF-8 and characters without a printable width are
// not printable; an invalid byte is taken alone. more_may_follow: the text may go on past
// bytes, so a sequence cut at its end is unfinished rather than invalid.
DisplayChar DecodeDisplayChar(std::string_view bytes, TextCharset charset, bool more_may_follow);

// The length of the whole, valid UTF-8 character that bytes start with (1 for ASCII), or 0
// where they start with none (an invalid or cut sequence, or no bytes).
std::size_t Utf8SequenceLength(std::string_view bytes);

// The bytes to send for a character DecodeDisplayChar read from the start of bytes.
std::string_view DisplayCharText(std::string_view bytes, const DisplayChar& ch);

// How frame glyphs are sent, one text per FrameGlyph.
struct GlyphForms {
  std::array<std::string, 6> Text;
  bool LineDrawing = false;  // the texts are in the terminal's line-drawing set
};

// The UTF-8 box-drawing characters, and the plain "+", "=", "|" stand-ins.
GlyphForms UnicodeGlyphForms();
GlyphForms AsciiGlyphForms();

// What one screen cell puts on the terminal.
struct DisplayCell {
  std::string Text;          // possibly empty: a later byte of a character, shown by its lead
  std::int16_t Column = 1;   // terminal column (from 1) where Text starts
  std::int16_t Width = 0;    // terminal columns Text covers
  bool Joined = false;       // only sent together with the cell before it
  bool LineDrawing = false;  // Text is in the line-drawing set

  bool operator==(const DisplayCell&) const = default;
};

// A DisplayCell in a form that copies and compares without building text: Pad blanks, then
// Length bytes of Bytes, or where Length is kGlyphText the text of the frame glyph Bytes[0].
struct LaidCell {
  static constexpr std::uint8_t kGlyphText = 0xff;

  std::int16_t Column = 1;
  std::int16_t Width = 0;
  std::uint16_t Pad = 0;
  std::uint8_t Length = 0;
  bool Joined = false;
  bool LineDrawing = false;
  std::uint8_t Spare = 0;  // no padding: equal bytes are equal cells
  std::array<char, 4> Bytes{};
};

// What a laid-out cell sends after its padding blanks.
std::string_view LaidBody(const LaidCell& cell, const GlyphForms& glyphs);
std::size_t LaidTextSize(const LaidCell& cell, const GlyphForms& glyphs);
void AppendLaidText(const LaidCell& cell, const GlyphForms& glyphs, std::string& out);
// Where the text holds nothing but blanks (or nothing at all).
bool LaidTextBlank(const LaidCell& cell, const GlyphForms& glyphs);
// As DisplayCell's ==: the same text in the same columns.
bool SameLaidCell(const LaidCell& a, const LaidCell& b, const GlyphForms& glyphs);
DisplayCell ToDisplayCell(const LaidCell& cell, const GlyphForms& glyphs);

// Where a row short of columns gets its extra blanks. The screen pads at the gap after a
// name (a blank that ends a written text) and at a frame glyph; text written between two
// column moves flows on, so it is padded at frame glyphs only.
enum class RowPadding : std::uint8_t { AtGapsAndGlyphs, AtGlyphs };

// Lays a row of cells out for the terminal, one DisplayCell per cell, the columns
// contiguous from 1. A character narrower than its bytes leaves the rest of the row short
// by the difference, which padding makes up, so later cells keep their columns while a
// name with a single blank in it stays whole. A UTF-8 sequence cut by the row's end or by
// a glyph is invalid.
std::vector<DisplayCell> LayOutRow(std::span<const Cell> cells, TextCharset charset,
                                   const GlyphForms& glyphs,
                                   RowPadding padding = RowPadding::AtGapsAndGlyphs);
// The same into out, which holds one LaidCell for each of the cells.
void LayOutRowCells(std::span<const Cell> cells, TextCharset charset, const GlyphForms& glyphs,
                    RowPadding padding, std::span<LaidCell> out);
