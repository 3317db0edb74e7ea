#include "platform/video/renderer.h"

#include <array>
#include <cstring>

#include "platform/video/font.h"
#include "platform/video/video_modes.h"

namespace hub::pc::video {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kMonoNormal = {0xAA, 0xAA, 0xAA};
constexpr Rgb kMonoBright = {0xFF, 0xFF, 0xFF};

constexpr uint32_t kHerculesRowBytes = 90;
constexpr int kHerculesGraphicsWidth = 720, kHerculesGraphicsHeight = 348;
constexpr int kHerculesCellWidth = 9, kHerculesCellHeight = 14;
constexpr int kHerculesColumns = 80, kHerculesRows = 25;
constexpr int kHerculesUnderlineRow = 12;

// A plane byte spread to eight pixel bytes (leftmost pixel first), bit 0 each.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned k = 0; k < 8; ++k)
      if (b & (0x80u >> k)) t[b] |= uint64_t(1) << (8 * k);
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

uint8_t Scale6(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }

Rgb FromSix(const uint8_t c[3]) { return {Scale6(c[0] & 0x3F), Scale6(c[1] & 0x3F), Scale6(c[2] & 0x3F)}; }

// The colour of an attribute-controller input value on an EGA or VGA.
Rgb PlanarColour(const AdapterState& s, uint8_t value) {
  const uint8_t pal = s.attr[value & s.attr[kAttrPlaneEnable] & 0x0F] & 0x3F;
  if (s.kind == AdapterKind::Ega) {
    uint8_t c[3];
    EgaColour(pal, c);
    return FromSix(c);
  }
  const uint8_t select = s.attr[kAttrColourSelect];
  uint8_t index = (s.attr[kAttrModeControl] & 0x80) ? uint8_t((pal & 0x0F) | ((select & 0x03) << 4)) : pal;
  index = uint8_t((index | ((select & 0x0C) << 4)) & s.dacPelMask);
  return FromSix(s.dac[index]);
}

Rgb OverscanColour(const AdapterState& s) {
  if (s.kind == AdapterKind::Ega) {
    uint8_t c[3];
    EgaColour(s.attr[kAttrOverscan] & 0x3F, c);
    return FromSix(c);
  }
  return FromSix(s.dac[s.attr[kAttrOverscan] & s.dacPelMask]);
}

void Resize(Frame& f, int w, int h) {
  f.width = w;
  f.height = h;
  f.raw.assign(size_t(w) * h, 0);
  f.rgb.resize(size_t(w) * h * 3);
}

void Colourise(Frame& f, const Rgb* lut) {
  uint8_t* out = f.rgb.data();
  for (uint8_t v : f.raw) {
    const Rgb c = lut[v & 0x0F];
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out += 3;
  }
}

uint16_t CrtcStart(const uint8_t* regs) { return uint16_t((regs[kCrtcStartHigh] << 8) | regs[kCrtcStartLow]); }
uint16_t CrtcCursor(const uint8_t* regs) { return uint16_t((regs[kCrtcCursorHigh] << 8) | regs[kCrtcCursorLow]); }

void RenderPlanar(const AdapterState& s, const Display& d, const ModeInfo& m, Frame& f) {
  Resize(f, m.width, m.height);
  const uint32_t start = CrtcStart(s.crtc);
  const unsigned bytes = m.width / 8u;
  for (int y = 0; y < m.height; ++y) {
    const uint32_t row = start + uint32_t(y) * m.bytesPerRow;
    uint8_t* out = f.raw.data() + size_t(y) * m.width;
    for (unsigned x = 0; x < bytes; ++x) {
      const uint8_t* p = d.planes + size_t((row + x) & (kPlaneSize - 1)) * 4;
      const uint64_t pixels = kSpread[p[0]] | kSpread[p[1]] << 1 | kSpread[p[2]] << 2 | kSpread[p[3]] << 3;
      std::memcpy(out + x * 8, &pixels, 8);
    }
  }
}

// Text cells of two bytes (character, attribute). `cellColours` turns an
// attribute into foreground, background and underline.
struct CellLook {
  uint8_t fg, bg;
  bool underline;
};

struct TextLayout {
  uint32_t base;         // linear address of the buffer
  uint32_t wrap;         // buffer size (a power of two)
  uint16_t start;        // CRTC start address (cells)
  int columns, rows;
  int cellWidth, cellHeight;
  bool lineGraphics;     // 9th column repeats the 8th for C0h-DFh
  int underlineRow;
  bool cursorOn;
  int cursorStart, cursorEnd;
  uint16_t cursor;       // CRTC cursor address (cells)
};

template <class Look>
void RenderText(const Display& d, const TextLayout& t, const Font& font, Look look, Frame& f) {
  Resize(f, t.columns * t.cellWidth, t.rows * t.cellHeight);
  for (int r = 0; r < t.rows; ++r) {
    for (int c = 0; c < t.columns; ++c) {
      const uint16_t cell = uint16_t(t.start + r * t.columns + c);
      const uint32_t at = t.base + ((uint32_t(cell) * 2) & (t.wrap - 1));
      const uint8_t ch = d.real[at];
      const CellLook cl = look(d.real[at + 1]);
      const bool cursorHere = t.cursorOn && cell == t.cursor;
      const bool ninth = t.cellWidth == 9 && t.lineGraphics && ch >= 0xC0 && ch <= 0xDF;
      for (int y = 0; y < t.cellHeight; ++y) {
        unsigned bits = font.glyphs[ch][y] << 1;
        if (ninth) bits |= (bits >> 1) & 1;
        if ((cl.underline && y == t.underlineRow) || (cursorHere && y >= t.cursorStart && y <= t.cursorEnd))
          bits = 0x1FF;
        if (t.cellWidth == 8) bits >>= 1;
        uint8_t* out = f.raw.data() + size_t(r * t.cellHeight + y) * f.width + size_t(c) * t.cellWidth;
        for (int x = 0; x < t.cellWidth; ++x) out[x] = (bits >> (t.cellWidth - 1 - x)) & 1 ? cl.fg : cl.bg;
      }
    }
  }
}

void RenderEgaVgaText(const AdapterState& s, const Display& d, const ModeInfo& m, Frame& f) {
  TextLayout t{};
  t.base = m.mono ? kMonoBase : kColourBase;
  t.wrap = 0x8000;
  t.start = CrtcStart(s.crtc);
  t.columns = m.columns;
  t.rows = m.rows;
  t.cellWidth = (s.seq[kSeqClocking] & 0x01) ? 8 : 9;
  t.cellHeight = m.charHeight;
  t.lineGraphics = s.attr[kAttrModeControl] & 0x04;
  t.underlineRow = s.crtc[kCrtcUnderline] & 0x1F;
  t.cursorOn = !(s.crtc[kCrtcCursorStart] & 0x20);
  t.cursorStart = s.crtc[kCrtcCursorStart] & 0x1F;
  t.cursorEnd = s.crtc[kCrtcCursorEnd] & 0x1F;
  t.cursor = CrtcCursor(s.crtc);
  const bool blink = s.attr[kAttrModeControl] & 0x08;
  RenderText(d, t, SystemFont(m.charHeight),
             [blink](uint8_t a) {
               // With blinking on, bit 7 blinks the character instead of
               // brightening the background; it is shown in its visible phase.
               return CellLook{uint8_t(a & 0x0F), uint8_t(blink ? (a >> 4) & 0x07 : a >> 4), (a & 0x77) == 0x01};
             },
             f);
}

void RenderHercules(const AdapterState& s, const Display& d, Frame& f) {
  const bool graphics = (s.hercMode & kHercModeGraphics) && (s.hercConfig & kHercConfigAllowGraphics);
  const bool page1 = (s.hercMode & kHercModePage1) && (s.hercConfig & kHercConfigAllowPage1);
  const bool on = s.hercMode & kHercModeVideoOn;
  if (graphics) {
    Resize(f, kHerculesGraphicsWidth, kHerculesGraphicsHeight);
    if (!on) return;
    const uint32_t base = page1 ? kColourBase : kMonoBase;
    for (int y = 0; y < kHerculesGraphicsHeight; ++y) {
      const uint8_t* row = d.real + base + 0x2000u * (y & 3) + kHerculesRowBytes * (y >> 2);
      uint8_t* out = f.raw.data() + size_t(y) * kHerculesGraphicsWidth;
      for (uint32_t x = 0; x < kHerculesRowBytes; ++x) {
        const uint64_t pixels = kSpread[row[x]];
        std::memcpy(out + x * 8, &pixels, 8);
      }
    }
    return;
  }
  if (!on) {
    Resize(f, kHerculesColumns * kHerculesCellWidth, kHerculesRows * kHerculesCellHeight);
    return;
  }
  TextLayout t{};
  t.base = kMonoBase;
  t.wrap = 0x8000;
  t.start = CrtcStart(s.herc);
  t.columns = kHerculesColumns;
  t.rows = kHerculesRows;
  t.cellWidth = kHerculesCellWidth;
  t.cellHeight = kHerculesCellHeight;
  t.lineGraphics = true;
  t.underlineRow = kHerculesUnderlineRow;
  t.cursorOn = (s.herc[10] & 0x60) != 0x20;
  t.cursorStart = s.herc[10] & 0x1F;
  t.cursorEnd = s.herc[11] & 0x1F;
  t.cursor = CrtcCursor(s.herc);
  RenderText(d, t, SystemFont(kHerculesCellHeight),
             [](uint8_t a) {
               // The monochrome attributes: 00h (and 80h, 08h, 88h) dark,
               // 70h reverse, otherwise bright with bit 3 and underlined
               // with foreground 1.
               if ((a & 0x77) == 0x00) return CellLook{0, 0, false};
               if ((a & 0x77) == 0x70) return CellLook{0, 1, false};
               return CellLook{uint8_t(a & 0x08 ? 2 : 1), 0, (a & 0x07) == 0x01};
             },
             f);
}

}  // namespace

void RenderFrame(const AdapterState& s, const Display& d, Frame& f) {
  Rgb lut[16];
  if (s.kind == AdapterKind::Hercules) {
    RenderHercules(s, d, f);
    for (Rgb& c : lut) c = kBlack;
    lut[1] = kMonoNormal;
    lut[2] = kMonoBright;
    Colourise(f, lut);
    return;
  }
  const ModeInfo* m = FindMode(s.kind, s.mode);
  if (!m) {  // a card no BIOS has set up yet shows nothing
    Resize(f, 640, 480);
    for (Rgb& c : lut) c = kBlack;
  } else {
    if (m->graphics)
      RenderPlanar(s, d, *m, f);
    else
      RenderEgaVgaText(s, d, *m, f);
    // While the palette is being loaded (palette source bit clear) the screen
    // shows the border colour.
    const bool palette = s.attrIndex & kAttrPaletteSource;
    for (unsigned v = 0; v < 16; ++v) lut[v] = palette ? PlanarColour(s, uint8_t(v)) : OverscanColour(s);
  }
  Colourise(f, lut);
}

}  // namespace hub::pc::video
