// The readable sources of the drivers' fonts, built into the image library
// as text (generated from bitmap_font.txt and stroke_font.txt).
#pragma once

namespace hub::display::fonts {

extern const char kBitmapFontSource[];
extern const char kStrokeFontSource[];

}  // namespace hub::display::fonts
