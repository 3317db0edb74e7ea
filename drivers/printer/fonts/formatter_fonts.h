// The printer formatters' two fonts, compiled from their readable sources
// (bitmap_font.txt, 8 x 10 glyphs with the overbar row on top, and
// stroke_font.txt, the stroke format of the display drivers, whose alternate
// glyphs the formatters share) into an image.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace hub::printer {

extern const char kBitmapFontSource[];
extern const char kStrokeFontSource[];

// The stroke font source as compiled: the formatters' glyphs and the display
// drivers' alternates.
std::string StrokeSource();

// Writes the bitmap font at kFormatterBitmapFont and the stroke font at
// kFormatterStrokeFont of a formatter image; a bad source ends the program
// with a message.
void WriteFormatterFonts(std::span<uint8_t> image);

}  // namespace hub::printer
