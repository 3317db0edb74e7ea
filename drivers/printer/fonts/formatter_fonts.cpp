/*
 * Compiles the printer formatters' two font sources and places the results in an image. The stroke
 * font is compiled from one joined text, and any failure prints its message and ends the program.
 */
#include "drivers/printer/fonts/formatter_fonts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drivers/display/fonts/font_compiler.h"
#include "drivers/display/fonts/font_sources.h"
#include "drivers/printer/image/formatter_layout.h"

namespace hub::printer {

// The formatters' glyphs followed by the display drivers' alternates (their
// source from its first "alternate" line on).
std::string StrokeSource() {
  const std::string display = display::fonts::kStrokeFontSource;
  size_t at = display.find("\nalternate ");
  // The + 1 steps over the matched newline; with no such line the part added is empty.
  at = at == std::string::npos ? display.size() : at + 1;
  return std::string(kStrokeFontSource) + "\n" + display.substr(at);
}

void WriteFormatterFonts(std::span<uint8_t> image) {
  display::fonts::TallBitmapFont bitmap;
  display::fonts::StrokeFont stroke;
  std::string error;
  if (image.size() < kFormatterImageBytes) error = "the image is too small for the fonts";
  // The chain stops at the first step that fails, so error still holds that step's message.
  if (error.empty() && display::fonts::CompileTallBitmapFont(kBitmapFontSource, &bitmap, &error) &&
      display::fonts::CompileStrokeFont(StrokeSource(), &stroke, &error) &&
      display::fonts::LayOutStrokeFont(stroke, image, &error)) {
    std::copy(bitmap.begin(), bitmap.end(), image.begin() + kFormatterBitmapFont);
    return;
  }
  std::fprintf(stderr, "printer formatter fonts: %s\n", error.c_str());
  std::exit(1);
}

}  // namespace hub::printer
