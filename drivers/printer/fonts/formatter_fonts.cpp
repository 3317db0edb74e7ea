#include "drivers/printer/fonts/formatter_fonts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drivers/display/fonts/font_compiler.h"
#include "drivers/printer/image/formatter_layout.h"

namespace hub::printer {

void WriteFormatterFonts(std::span<uint8_t> image) {
  display::fonts::TallBitmapFont bitmap;
  display::fonts::StrokeFont stroke;
  std::string error;
  if (image.size() < kFormatterImageBytes) error = "the image is too small for the fonts";
  if (error.empty() && display::fonts::CompileTallBitmapFont(kBitmapFontSource, &bitmap, &error) &&
      display::fonts::CompileStrokeFont(kStrokeFontSource, &stroke, &error) &&
      display::fonts::LayOutStrokeFont(stroke, image, &error)) {
    std::copy(bitmap.begin(), bitmap.end(), image.begin() + kFormatterBitmapFont);
    return;
  }
  std::fprintf(stderr, "printer formatter fonts: %s\n", error.c_str());
  std::exit(1);
}

}  // namespace hub::printer
