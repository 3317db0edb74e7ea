// The text slots: bitmap-font text, stroke-font text and the driver banner.
//
// Bitmap-font text is drawn at scale 1 only, glyph by glyph: a glyph left of
// the clip window is skipped whole, and the text stops at the first glyph
// that would reach the window's right edge. Stroke-font text is a list of pen
// moves per glyph, scaled by the text size; its strokes go through the
// image's own DrawLineRel slot, so they are clipped and mapped like lines.
#include <algorithm>

#include "drivers/display/adapters/device_rows.h"
#include "drivers/display/draw/counted_text.h"
#include "drivers/display/draw/draw_core.h"
#include "drivers/display/fonts/font_compiler.h"

namespace hub::display {
namespace {

using pc::FarPtr;
using pc::GateCall;
using pc::Peek8;

constexpr unsigned kSlotDrawLineRel = 29;
constexpr unsigned kMostGlyphWords = 1024;  // a glyph list longer than this is no glyph
constexpr int kBannerRow = 28;

void MoveBy(DriverState& s, int dx, int dy) {
  s.curX = int16_t(s.curX + dx);
  s.curY = int16_t(s.curY + dy);
}

// A line from the current position through the image's own slot table.
void LineRel(Driver& d, int dx, int dy) {
  const uint16_t target = pc::Peek16(d.Code(uint16_t(d.SlotTableOffset() + 2 * kSlotDrawLineRel)));
  pc::Regs r;
  pc::FarCall(d.Code(target), r, {uint16_t(dx), uint16_t(dy)});
}

// A counted text in the bitmap font with its first glyph's bottom-left pixel
// at the logical point (x, y).
void BitmapText(Driver& d, FarPtr text, int x, int y) {
  const DriverState& s = d.state();
  if (s.scale != 1) return;
  const int n = Peek8(text);
  if (n == 0 || x + 8 * n < s.clipX1 || x > s.clipX2 || y > s.clipY2 || y - 7 < s.clipY1) return;
  ByteWriter w(d, ByteOp::Draw);
  for (int i = 0; i < n; ++i) {
    const int xi = x + 8 * i;
    if (xi < s.clipX1) continue;
    if (xi + 8 > s.clipX2) break;
    DeviceGlyph(d, w, Peek8(text + 1 + i), s.originX + xi - s.clipX1, s.originY + y - s.clipY1);
  }
}

// A counted text in the stroke font at size `size`; a negative size stacks
// the characters downwards, 10 x size apart. The current position ends at
// the text's start.
void StrokeText(Driver& d, FarPtr text, int x, int y, int size) {
  DriverState& s = d.state();
  s.curX = int16_t(x);
  s.curY = int16_t(y);
  const int n = Peek8(text);
  if (n == 0 || size == 0) return;
  int k = size, ax = 0, ay = 0;
  if (size < 0) {
    k = -size;
    ax = -8 * k;
    ay = 10 * k;
    MoveBy(s, 8 * k, -10 * k);
  }
  for (int i = 0; i < n; ++i) {
    MoveBy(s, ax, ay);
    uint8_t c = Peek8(text + 1 + i);
    if (c & 0x80) {
      // The bar over a negated name, 8 units above the baseline.
      const int16_t cx = s.curX, cy = s.curY;
      s.curY = int16_t(cy - 8 * k);
      LineRel(d, 8 * k, 0);
      s.curX = cx;
      s.curY = cy;
      c &= 0x7F;
    }
    const bool alternate = s.alternateGlyph && c < fonts::kStrokeAlternates;
    s.alternateGlyph = 0;
    const uint16_t entry = alternate ? uint16_t(fonts::kStrokeAlternateTableOffset + 2 * c)
                                     : uint16_t(fonts::kStrokeTableOffset + 2 * c);
    uint16_t at = pc::Peek16(d.Data(entry));
    for (unsigned words = 0; words < kMostGlyphWords; ++words, at = uint16_t(at + 2)) {
      const uint16_t word = pc::Peek16(d.Data(at));
      if (!word) break;
      const fonts::StrokeMove m = fonts::DecodeStrokeWord(word);
      if (m.draw)
        LineRel(d, m.dx * k, m.dy * k);
      else
        MoveBy(s, m.dx * k, m.dy * k);
    }
  }
  s.curX = int16_t(x);
  s.curY = int16_t(y);
  s.alternateGlyph = 0;
}

// A counted text at a size. With markerTest, the marker text (length 0, then
// FFh) only makes the next character an alternate glyph. Size 1 at scale 1 is
// bitmap-font text, unless the text is one character at or below 20h; all
// else is stroke-font text.
void SizedCountedText(Driver& d, FarPtr text, int x, int y, int size, bool markerTest) {
  DriverState& s = d.state();
  const int n = Peek8(text);
  if (markerTest && n == 0 && Peek8(text + 1) == 0xFF) {
    s.alternateGlyph = 1;
    return;
  }
  if (size == 1 && s.scale == 1 && !(n == 1 && Peek8(text + 1) <= 0x20)) {
    s.curX = int16_t(x);
    s.curY = int16_t(y);
    BitmapText(d, text, x, y);
    s.alternateGlyph = 0;
    return;
  }
  StrokeText(d, text, x, y, size);
}

// A character array (highest index, far address) up to its first NUL, at
// most 255 characters, as a counted text in the driver's text buffer.
FarPtr CountedCopy(Driver& d, uint16_t highestIndex, FarPtr chars) {
  return CopyCountedText(d.Data(kTextBufferOffset), highestIndex, chars);
}

void DrawCountedTextGate(GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  s.curX = int16_t(c.Arg(2));
  s.curY = int16_t(c.Arg(3));
  BitmapText(d, c.FarArg(0), s.curX, s.curY);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawCountedText, DrawCountedTextGate)

void DrawCountedTextRelGate(GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  MoveBy(s, int16_t(c.Arg(2)), int16_t(c.Arg(3)));
  BitmapText(d, c.FarArg(0), s.curX, s.curY);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawCountedTextRel, DrawCountedTextRelGate)

void ArrayText(GateCall& c, Driver& d) {
  const DriverState& s = d.state();
  if (s.scale == 1) BitmapText(d, CountedCopy(d, c.Arg(0), c.FarArg(1)), s.curX, s.curY);
}

void DrawTextGate(GateCall& c) {
  Driver d(c.cs);
  d.state().curX = int16_t(c.Arg(3));
  d.state().curY = int16_t(c.Arg(4));
  ArrayText(c, d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawText, DrawTextGate)

void DrawTextRelGate(GateCall& c) {
  Driver d(c.cs);
  MoveBy(d.state(), int16_t(c.Arg(3)), int16_t(c.Arg(4)));
  ArrayText(c, d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawTextRel, DrawTextRelGate)

void DrawSizedCountedTextGate(GateCall& c) {
  Driver d(c.cs);
  SizedCountedText(d, c.FarArg(0), int16_t(c.Arg(2)), int16_t(c.Arg(3)), int16_t(c.Arg(4)), true);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawSizedCountedText, DrawSizedCountedTextGate)

void DrawSizedCountedTextRelGate(GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  MoveBy(s, int16_t(c.Arg(2)), int16_t(c.Arg(3)));
  SizedCountedText(d, c.FarArg(0), s.curX, s.curY, int16_t(c.Arg(4)), false);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawSizedCountedTextRel, DrawSizedCountedTextRelGate)

void SizedArrayText(GateCall& c, Driver& d) {
  const DriverState& s = d.state();
  SizedCountedText(d, CountedCopy(d, c.Arg(0), c.FarArg(1)), s.curX, s.curY, int16_t(c.Arg(5)), true);
}

void DrawSizedTextGate(GateCall& c) {
  Driver d(c.cs);
  d.state().curX = int16_t(c.Arg(3));
  d.state().curY = int16_t(c.Arg(4));
  SizedArrayText(c, d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawSizedText, DrawSizedTextGate)

void DrawSizedTextRelGate(GateCall& c) {
  Driver d(c.cs);
  MoveBy(d.state(), int16_t(c.Arg(3)), int16_t(c.Arg(4)));
  SizedArrayText(c, d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverDrawSizedTextRel, DrawSizedTextRelGate)

// The name text, then the version text, on device row 28 from x = 0: no
// clipping and no origin.
void ShowDriverBannerGate(GateCall& c) {
  Driver d(c.cs);
  ByteWriter w(d, ByteOp::Draw);
  int x = 0;
  for (const FarPtr text : {d.NameText(), d.VersionText()}) {
    for (unsigned i = 0; i < kLongestText; ++i, x += 8) {
      const uint8_t ch = Peek8(text + int(i));
      if (!ch) break;
      if ((ch & 0x7F) >= 0x20) DeviceGlyph(d, w, ch & 0x7F, x, kBannerRow);
    }
  }
  c.RetAll();
}
HUB_GATE(pc::kGateDriverShowDriverBanner, ShowDriverBannerGate)

}  // namespace
}  // namespace hub::display
