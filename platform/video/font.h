// The character fonts of the adapters: 8 pixels wide, 14 or 16 rows, in
// code page 437 order, read from the system's console fonts (Debian package
// console-data).
#pragma once
#include <cstdint>
#include <string>

namespace hub::pc::video {

struct Font {
  uint8_t height;           // rows per glyph (14 or 16)
  bool loaded;              // false: the glyphs are blank
  uint8_t glyphs[256][16];  // row r of character c: bit 7 is the leftmost pixel
};

// Reads the first 256 glyphs of a PSF version 1 font file (gzip-compressed or
// plain) whose glyphs have `height` rows. On failure `error` tells why and the
// font is left blank.
bool LoadPsfFont(const std::string& path, uint8_t height, Font& font, std::string& error);

// The font of a 14-row or 16-row character cell (heights up to 14 give the
// 14-row font). Loaded once per process; when a font file is missing the
// glyphs are blank and one message on standard error names the file.
const Font& SystemFont(uint8_t height);

}  // namespace hub::pc::video
