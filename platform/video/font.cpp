#include "platform/video/font.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace hub::pc::video {

namespace {

constexpr const char* kFontDir = "/usr/share/consolefonts/";
// The code page 437 font of 16 rows.
constexpr const char* kFont16 = "default8x16.psf.gz";
// The 14-row font is the code page 865 one, which differs from 437 only in
// 9Bh, 9Dh and AFh; those come from the 16-row font (rows 1-14, which hold
// all of their pixels).
constexpr const char* kFont14 = "cp865-8x14.psf.gz";
constexpr uint8_t kCp865Differences[] = {0x9B, 0x9D, 0xAF};

void Blank(Font& font, uint8_t height) {
  std::memset(&font, 0, sizeof font);
  font.height = height;
}

struct SystemFonts {
  Font f14;
  Font f16;
  SystemFonts() {
    std::string error;
    const std::string path16 = std::string(kFontDir) + kFont16;
    const std::string path14 = std::string(kFontDir) + kFont14;
    if (!LoadPsfFont(path16, 16, f16, error)) Report(error);
    if (!LoadPsfFont(path14, 14, f14, error)) Report(error);
    if (f14.loaded && f16.loaded)
      for (uint8_t c : kCp865Differences) std::memcpy(f14.glyphs[c], f16.glyphs[c] + 1, 14);
  }
  static void Report(const std::string& error) {
    std::fprintf(stderr, "hub video: %s; text is drawn with blank characters (the fonts come with the package console-data)\n",
                 error.c_str());
  }
};

}  // namespace

bool LoadPsfFont(const std::string& path, uint8_t height, Font& font, std::string& error) {
  Blank(font, height);
  if (height == 0 || height > 16) {
    error = "font height " + std::to_string(height) + " is not supported";
    return false;
  }
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open the console font " + path;
    return false;
  }
  const size_t need = 4 + 256 * size_t(height);
  std::vector<uint8_t> data(need);
  int got = gzread(f, data.data(), unsigned(need));
  gzclose(f);
  if (got < 4 || data[0] != 0x36 || data[1] != 0x04) {
    error = "the console font " + path + " is no PSF version 1 font";
    return false;
  }
  if (data[3] != height) {
    error = "the console font " + path + " has " + std::to_string(data[3]) + "-row glyphs, not " +
            std::to_string(height);
    return false;
  }
  if (size_t(got) < need) {
    error = "the console font " + path + " is truncated";
    return false;
  }
  for (unsigned c = 0; c < 256; ++c) std::memcpy(font.glyphs[c], &data[4 + c * height], height);
  font.loaded = true;
  return true;
}

const Font& SystemFont(uint8_t height) {
  static const SystemFonts fonts;
  return height <= 14 ? fonts.f14 : fonts.f16;
}

}  // namespace hub::pc::video
