// The display drivers' two fonts, compiled from their readable sources
// (bitmap_font.txt and stroke_font.txt) into the data segment of every image.
//
// Bitmap font: 96 glyphs for 20h-7Fh, 8 bytes each, the bottom row first,
// bit 7 the leftmost pixel. Stroke font: a table of 128 glyph offsets
// (00h-7Fh) and one of 32 alternates (00h-1Fh), each pointing at a list of
// 16-bit pen moves in the data segment ended by a word 0: bits 0-7 dx (signed),
// bits 8-14 dy (7-bit signed, positive downwards), bit 15 set to draw.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/display/image/image_layout.h"

namespace hub::display::fonts {

constexpr unsigned kFirstBitmapChar = 0x20;
constexpr unsigned kBitmapGlyphs = 96;
using BitmapFont = std::array<uint8_t, kBitmapGlyphs * 8>;

constexpr unsigned kStrokeGlyphs = 128;
constexpr unsigned kStrokeAlternates = 32;
// Where the stroke font lies in the data segment.
constexpr uint16_t kStrokeTableOffset = kStrokeFontOffset;
constexpr uint16_t kStrokeAlternateTableOffset = kStrokeTableOffset + 2 * kStrokeGlyphs;
constexpr uint16_t kStrokeWordsOffset = kStrokeAlternateTableOffset + 2 * kStrokeAlternates;

struct StrokeMove {
  bool draw;
  int dx, dy;
  bool operator==(const StrokeMove&) const = default;
};
// A glyph's pen moves, without the terminating word 0.
using StrokeGlyph = std::vector<StrokeMove>;
struct StrokeFont {
  std::array<StrokeGlyph, kStrokeGlyphs> glyphs;
  std::array<StrokeGlyph, kStrokeAlternates> alternates;
};

// One pen move as a glyph word, and back. dx -128..127, dy -64..63.
uint16_t EncodeStrokeMove(const StrokeMove& move);
StrokeMove DecodeStrokeWord(uint16_t word);

// Parse a font source; false with a message naming the line on any error
// (a glyph missing, given twice, malformed or out of range).
bool CompileBitmapFont(std::string_view source, BitmapFont* font, std::string* error);
bool CompileStrokeFont(std::string_view source, StrokeFont* font, std::string* error);

// Writes the two offset tables and the glyph words (identical glyphs share
// their words) into a data segment; false when they do not fit.
bool LayOutStrokeFont(const StrokeFont& font, std::span<uint8_t> dataSegment, std::string* error);

// The fonts the drivers carry, compiled from the sources built into this
// library and written into a fresh data segment; a bad source ends the
// program with a message.
void WriteDriverFonts(std::span<uint8_t> dataSegment);

}  // namespace hub::display::fonts
