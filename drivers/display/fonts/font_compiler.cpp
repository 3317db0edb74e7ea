#include "drivers/display/fonts/font_compiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "drivers/display/fonts/font_sources.h"

namespace hub::display::fonts {
namespace {

// A font source as numbered lines without their line ends.
struct Line {
  unsigned number;
  std::string_view text;
};

std::vector<Line> SplitLines(std::string_view source) {
  std::vector<Line> lines;
  unsigned number = 1;
  while (!source.empty()) {
    const size_t end = source.find('\n');
    std::string_view text = source.substr(0, end);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    lines.push_back({number++, text});
    if (end == std::string_view::npos) break;
    source.remove_prefix(end + 1);
  }
  return lines;
}

bool IsComment(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  return first != std::string_view::npos && text[first] == ';';
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

bool Fail(std::string* error, const char* font, unsigned line, const std::string& what) {
  if (error) *error = std::string(font) + " font line " + std::to_string(line) + ": " + what;
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "keyword XX rest": the code XX, or -1 when the line is no such header.
int HeaderCode(std::string_view text, std::string_view keyword) {
  if (text.substr(0, keyword.size()) != keyword || text.size() < keyword.size() + 3 || text[keyword.size()] != ' ')
    return -1;
  const int hi = HexDigit(text[keyword.size() + 1]), lo = HexDigit(text[keyword.size() + 2]);
  if (hi < 0 || lo < 0) return -1;
  const size_t rest = keyword.size() + 3;
  if (text.size() > rest && text[rest] != ' ' && text[rest] != '\t') return -1;
  return hi * 16 + lo;
}

std::string Hex(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02Xh", v);
  return b;
}

// Parses "D(dx,dy)" or "M(dx,dy)" at text[at], blanks allowed inside the
// parentheses; advances at past it.
bool ParseMove(std::string_view text, size_t& at, StrokeMove* move, std::string* what) {
  const char kind = text[at];
  if (kind != 'D' && kind != 'M') {
    *what = std::string("expected D(dx,dy) or M(dx,dy) at '") + std::string(text.substr(at)) + "'";
    return false;
  }
  ++at;
  auto skip = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  };
  auto expect = [&](char c) {
    skip();
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };
  auto number = [&](int* v) {
    skip();
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    long n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && n < 100000) n = n * 10 + (text[at++] - '0');
    *v = int(negative ? -n : n);
    return true;
  };
  int dx = 0, dy = 0;
  if (!expect('(') || !number(&dx) || !expect(',') || !number(&dy) || !expect(')')) {
    *what = std::string("malformed move ") + kind + "(dx,dy)";
    return false;
  }
  if (dx < -128 || dx > 127 || dy < -64 || dy > 63) {
    *what = std::string(1, kind) + "(" + std::to_string(dx) + "," + std::to_string(dy) +
            ") is out of range (dx -128..127, dy -64..63)";
    return false;
  }
  if (kind == 'M' && dx == 0 && dy == 0) {
    *what = "M(0,0) would end the glyph";
    return false;
  }
  *move = {kind == 'D', dx, dy};
  return true;
}

}  // namespace

uint16_t EncodeStrokeMove(const StrokeMove& m) {
  return uint16_t((m.draw ? 0x8000 : 0) | ((m.dy & 0x7F) << 8) | (m.dx & 0xFF));
}

StrokeMove DecodeStrokeWord(uint16_t word) {
  const int dx = int8_t(word & 0xFF);
  int dy = (word >> 8) & 0x7F;
  if (dy & 0x40) dy -= 0x80;
  return {(word & 0x8000) != 0, dx, dy};
}

namespace {

// A bitmap font source of `rows` pixel rows per glyph, given from the top
// down, stored bottom row first (topFirst false) or top row first.
bool CompileGlyphRows(std::string_view source, unsigned rows, bool topFirst, std::span<uint8_t> out,
                      std::string* error) {
  const char* kFont = "bitmap";
  const std::vector<Line> lines = SplitLines(source);
  std::array<bool, kBitmapGlyphs> seen{};
  std::fill(out.begin(), out.end(), uint8_t(0));
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (IsBlank(line.text) || IsComment(line.text)) continue;
    const int code = HeaderCode(line.text, "char");
    if (code < 0) return Fail(error, kFont, line.number, "expected \"char XX\"");
    if (code < int(kFirstBitmapChar) || code >= int(kFirstBitmapChar + kBitmapGlyphs))
      return Fail(error, kFont, line.number, "character " + Hex(unsigned(code)) + " is outside 20h-7Fh");
    const unsigned glyph = unsigned(code) - kFirstBitmapChar;
    if (seen[glyph]) return Fail(error, kFont, line.number, "character " + Hex(unsigned(code)) + " is given twice");
    seen[glyph] = true;
    for (unsigned row = 0; row < rows; ++row) {
      do ++i;
      while (i < lines.size() && IsComment(lines[i].text));
      if (i >= lines.size())
        return Fail(error, kFont, line.number,
                    "character " + Hex(unsigned(code)) + " has fewer than " + std::to_string(rows) + " rows");
      const std::string_view r = lines[i].text;
      if (r.size() != 8 || r.find_first_not_of("#.") != std::string_view::npos)
        return Fail(error, kFont, lines[i].number, "a row is 8 characters of '#' and '.'");
      uint8_t bits = 0;
      for (unsigned x = 0; x < 8; ++x)
        if (r[x] == '#') bits = uint8_t(bits | (0x80 >> x));
      out[glyph * rows + (topFirst ? row : rows - 1 - row)] = bits;
    }
  }
  for (unsigned g = 0; g < kBitmapGlyphs; ++g)
    if (!seen[g]) {
      if (error) *error = "bitmap font: character " + Hex(g + kFirstBitmapChar) + " is missing";
      return false;
    }
  return true;
}

}  // namespace

bool CompileBitmapFont(std::string_view source, BitmapFont* font, std::string* error) {
  BitmapFont out{};
  if (!CompileGlyphRows(source, 8, false, out, error)) return false;
  *font = out;
  return true;
}

bool CompileTallBitmapFont(std::string_view source, TallBitmapFont* font, std::string* error) {
  TallBitmapFont out{};
  if (!CompileGlyphRows(source, kTallGlyphRows, true, out, error)) return false;
  *font = out;
  return true;
}

bool CompileStrokeFont(std::string_view source, StrokeFont* font, std::string* error) {
  const char* kFont = "stroke";
  StrokeFont out;
  std::array<bool, kStrokeGlyphs> seenGlyph{};
  std::array<bool, kStrokeAlternates> seenAlternate{};
  StrokeGlyph* current = nullptr;
  std::string currentName;
  unsigned currentLine = 0;
  auto finish = [&]() {
    if (current && current->empty()) return Fail(error, kFont, currentLine, currentName + " has no pen moves");
    return true;
  };
  for (const Line& line : SplitLines(source)) {
    if (IsBlank(line.text) || IsComment(line.text)) continue;
    const int glyph = HeaderCode(line.text, "glyph");
    const int alternate = HeaderCode(line.text, "alternate");
    if (glyph >= 0 || alternate >= 0) {
      if (!finish()) return false;
      const bool alt = alternate >= 0;
      const int code = alt ? alternate : glyph;
      currentName = std::string(alt ? "alternate " : "glyph ") + Hex(unsigned(code));
      currentLine = line.number;
      if (code >= int(alt ? kStrokeAlternates : kStrokeGlyphs))
        return Fail(error, kFont, line.number, currentName + " is outside " + (alt ? "00h-1Fh" : "00h-7Fh"));
      bool& seen = alt ? seenAlternate[size_t(code)] : seenGlyph[size_t(code)];
      if (seen) return Fail(error, kFont, line.number, currentName + " is given twice");
      seen = true;
      current = alt ? &out.alternates[size_t(code)] : &out.glyphs[size_t(code)];
      continue;
    }
    if (!current) return Fail(error, kFont, line.number, "pen moves before the first \"glyph XX\"");
    const std::string_view text = line.text;
    for (size_t at = text.find_first_not_of(" \t"); at != std::string_view::npos;
         at = text.find_first_not_of(" \t", at)) {
      StrokeMove move;
      std::string what;
      if (!ParseMove(text, at, &move, &what)) return Fail(error, kFont, line.number, what);
      current->push_back(move);
    }
  }
  if (!finish()) return false;
  for (unsigned c = 0; c < kStrokeGlyphs; ++c)
    if (!seenGlyph[c]) {
      if (error) *error = "stroke font: glyph " + Hex(c) + " is missing";
      return false;
    }
  for (unsigned c = 0; c < kStrokeAlternates; ++c)
    if (!seenAlternate[c]) {
      if (error) *error = "stroke font: alternate " + Hex(c) + " is missing";
      return false;
    }
  *font = std::move(out);
  return true;
}

bool LayOutStrokeFont(const StrokeFont& font, std::span<uint8_t> data, std::string* error) {
  const size_t end = size_t(kStrokeFontOffset) + kStrokeFontBytes;
  if (data.size() < end) {
    if (error) *error = "stroke font: the data segment is too small";
    return false;
  }
  std::map<std::vector<uint16_t>, uint16_t> placed;
  size_t at = kStrokeWordsOffset;
  auto place = [&](const StrokeGlyph& glyph, uint16_t tableEntry) {
    std::vector<uint16_t> words;
    for (const StrokeMove& m : glyph) words.push_back(EncodeStrokeMove(m));
    auto it = placed.find(words);
    if (it == placed.end()) {
      if (at + 2 * (words.size() + 1) > end) return false;
      it = placed.emplace(words, uint16_t(at)).first;
      for (uint16_t w : words) {
        data[at++] = uint8_t(w);
        data[at++] = uint8_t(w >> 8);
      }
      data[at++] = 0;
      data[at++] = 0;
    }
    data[tableEntry] = uint8_t(it->second);
    data[tableEntry + 1] = uint8_t(it->second >> 8);
    return true;
  };
  for (unsigned c = 0; c < kStrokeGlyphs; ++c)
    if (!place(font.glyphs[c], uint16_t(kStrokeTableOffset + 2 * c))) {
      if (error) *error = "stroke font: the glyphs do not fit in " + std::to_string(kStrokeFontBytes) + " bytes";
      return false;
    }
  for (unsigned c = 0; c < kStrokeAlternates; ++c)
    if (!place(font.alternates[c], uint16_t(kStrokeAlternateTableOffset + 2 * c))) {
      if (error) *error = "stroke font: the glyphs do not fit in " + std::to_string(kStrokeFontBytes) + " bytes";
      return false;
    }
  return true;
}

void WriteDriverFonts(std::span<uint8_t> data) {
  BitmapFont bitmap;
  StrokeFont stroke;
  std::string error;
  if (data.size() < size_t(kBitmapFontOffset) + kBitmapFontBytes) error = "bitmap font: the data segment is too small";
  if (error.empty() && CompileBitmapFont(kBitmapFontSource, &bitmap, &error) &&
      CompileStrokeFont(kStrokeFontSource, &stroke, &error) && LayOutStrokeFont(stroke, data, &error)) {
    std::copy(bitmap.begin(), bitmap.end(), data.begin() + kBitmapFontOffset);
    return;
  }
  std::fprintf(stderr, "display driver fonts: %s\n", error.c_str());
  std::exit(1);
}

}  // namespace hub::display::fonts
