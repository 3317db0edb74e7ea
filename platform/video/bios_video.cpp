#include "platform/video/bios_video.h"

#include <cstring>
#include <vector>

#include "platform/video/font.h"
#include "platform/video/video_modes.h"

namespace hub::pc::video {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kNormalAttribute = 0x07;
constexpr uint8_t kHerculesTextMode = 0x29;  // 80 columns, video on, blink
constexpr uint32_t kTextClearBytes = 0x8000;
constexpr uint32_t kHerculesClearBytes = 0x1000;  // 2048 cells

uint16_t Get16(const Display& d, uint32_t a) { return uint16_t(d.real[a] | (d.real[a + 1] << 8)); }
void Put16(Display& d, uint32_t a, uint16_t v) {
  d.real[a] = uint8_t(v);
  d.real[a + 1] = uint8_t(v >> 8);
}

bool Hercules(const AdapterState& s) { return s.kind == AdapterKind::Hercules; }

const ModeInfo* CurrentMode(const AdapterState& s) { return FindMode(s.kind, s.mode); }

uint32_t TextBase(const ModeInfo& m) { return m.mono ? kMonoBase : kColourBase; }

void FillCells(Display& d, uint32_t linear, uint32_t bytes, uint8_t ch, uint8_t attr) {
  for (uint32_t i = 0; i + 1 < bytes; i += 2) {
    d.real[linear + i] = ch;
    d.real[linear + i + 1] = attr;
  }
}

void SetCrtcStart(AdapterState& s, uint16_t start) {
  if (Hercules(s)) {
    s.herc[12] = uint8_t(start >> 8);
    s.herc[13] = uint8_t(start);
  } else {
    s.crtc[kCrtcStartHigh] = uint8_t(start >> 8);
    s.crtc[kCrtcStartLow] = uint8_t(start);
  }
}

// The hardware cursor follows the active page's cursor in text modes.
void UpdateHardwareCursor(AdapterState& s, Display& d, const ModeInfo& m) {
  if (m.graphics) return;
  const uint8_t page = d.real[kBdaActivePage];
  const uint8_t col = d.real[kBdaCursor + 2 * (page & 7)];
  const uint8_t row = d.real[kBdaCursor + 2 * (page & 7) + 1];
  const uint16_t loc = uint16_t(page * m.pageBytes / 2 + row * m.columns + col);
  if (Hercules(s)) {
    s.herc[14] = uint8_t(loc >> 8);
    s.herc[15] = uint8_t(loc);
  } else {
    s.crtc[kCrtcCursorHigh] = uint8_t(loc >> 8);
    s.crtc[kCrtcCursorLow] = uint8_t(loc);
  }
}

void LoadDefaultDac(AdapterState& s, bool mono) {
  for (unsigned i = 0; i < 64; ++i) (mono ? MonoColour : EgaColour)(uint8_t(i), s.dac[i]);
  s.dacPelMask = 0xFF;
  s.dacComponent = 0;
}

void SetMode(Regs& r, AdapterState& s, Display& d) {
  const bool herc = Hercules(s);
  // The EGA/VGA BIOS keeps display memory when bit 7 of the mode is set.
  const bool keep = !herc && (r.al() & 0x80);
  const uint8_t mode = herc ? r.al() : uint8_t(r.al() & 0x7F);
  const ModeInfo* m = FindMode(s.kind, mode);
  if (!m) return;  // the BIOS ignores a mode its card does not have
  s.mode = mode;

  if (herc) {
    std::memcpy(s.herc, kHerculesTextCrtc, sizeof kHerculesTextCrtc);
    std::memset(s.herc + sizeof kHerculesTextCrtc, 0, sizeof s.herc - sizeof kHerculesTextCrtc);
    s.hercIndex = 0;
    s.hercMode = kHerculesTextMode;
    FillCells(d, kMonoBase, kHerculesClearBytes, kBlank, kNormalAttribute);
  } else {
    const ModeRegisters& g = *m->regs;
    s.misc = g.misc;
    std::memset(s.seq, 0, sizeof s.seq);
    std::memcpy(s.seq, g.seq, sizeof g.seq);
    std::memset(s.crtc, 0, sizeof s.crtc);
    std::memcpy(s.crtc, g.crtc, sizeof g.crtc);
    std::memcpy(s.gc, g.gc, sizeof g.gc);
    std::memset(s.attr, 0, sizeof s.attr);
    std::memcpy(s.attr, g.attr, sizeof g.attr);
    s.seqIndex = s.gcIndex = s.crtcIndex = 0;
    s.attrFlipFlop = 0;
    s.attrIndex = kAttrPaletteSource;
    if (s.kind == AdapterKind::Wd90c00) {
      // Banks back to the first 64 KB, one bank register, extensions locked.
      s.gc[kGcBankA] = s.gc[kGcBankB] = 0;
      s.gc[kGcMemorySize] &= uint8_t(~kWdSplitBanks);
      s.gc[kGcLock] = 0;
    }
    if (s.kind != AdapterKind::Ega) LoadDefaultDac(s, m->mono);
    if (!keep) {
      if (m->graphics)
        std::memset(d.planes, 0, kDisplayMemorySize);
      else
        FillCells(d, TextBase(*m), kTextClearBytes, kBlank, kNormalAttribute);
    }
  }

  d.real[kBdaMode] = mode;
  Put16(d, kBdaColumns, m->columns);
  Put16(d, kBdaPageSize, m->pageSize);
  Put16(d, kBdaPageStart, 0);
  std::memset(d.real + kBdaCursor, 0, 16);
  Put16(d, kBdaCursorShape, m->cursorShape);
  d.real[kBdaActivePage] = 0;
  Put16(d, kBdaCrtPort, m->mono ? 0x3B4 : 0x3D4);
  if (!herc) {
    d.real[kBdaRows] = uint8_t(m->rows - 1);
    Put16(d, kBdaCharHeight, m->charHeight);
    d.real[kBdaEgaInfo] = uint8_t((keep ? 0x80 : 0x00) | 0x60);
  }
  UpdateHardwareCursor(s, d, *m);
}

void SetCursor(Regs& r, AdapterState& s, Display& d) {
  const uint8_t page = r.bh() & 7;
  d.real[kBdaCursor + 2 * page] = r.dl();
  d.real[kBdaCursor + 2 * page + 1] = r.dh();
  const ModeInfo* m = CurrentMode(s);
  if (m && page == d.real[kBdaActivePage]) UpdateHardwareCursor(s, d, *m);
}

void GetCursor(Regs& r, Display& d) {
  const uint8_t page = r.bh() & 7;
  r.set_dl(d.real[kBdaCursor + 2 * page]);
  r.set_dh(d.real[kBdaCursor + 2 * page + 1]);
  r.cx = Get16(d, kBdaCursorShape);
}

void SelectPage(Regs& r, AdapterState& s, Display& d) {
  const ModeInfo* m = CurrentMode(s);
  const uint8_t page = r.al();
  if (!m || page >= m->pages) return;
  d.real[kBdaActivePage] = page;
  Put16(d, kBdaPageStart, uint16_t(page * m->pageSize));
  const uint32_t start = page * m->pageBytes;
  SetCrtcStart(s, uint16_t(m->graphics ? start : start / 2));
  UpdateHardwareCursor(s, d, *m);
}

// One character cell in a planar mode, drawn through the card's own logic as
// the EGA/VGA BIOS does: the cell row is cleared to colour 0, then the glyph
// bits are written into the planes of the colour (map mask). With bit 7 of the
// colour the glyph is XORed onto the planes of the colour instead.
void DrawGraphicsChar(AdapterState& s, Display& d, const ModeInfo& m, uint32_t pageStart, unsigned row,
                      unsigned col, uint8_t ch, uint8_t colour) {
  const Font& font = SystemFont(m.charHeight);
  const bool xorGlyph = colour & 0x80;
  s.gc[kGcMode] = uint8_t(s.gc[kGcMode] & ~0x03);  // write mode 0
  s.gc[kGcEnableSetReset] = 0;
  s.gc[kGcDataRotate] = xorGlyph ? 0x18 : 0x00;
  s.gc[kGcBitMask] = 0xFF;
  for (unsigned y = 0; y < m.charHeight; ++y) {
    const uint32_t off = (pageStart + (row * m.charHeight + y) * m.bytesPerRow + col) & (kPlaneSize - 1);
    if (xorGlyph) {
      PlanarRead(s, d, off);
    } else {
      s.seq[kSeqMapMask] = 0x0F;
      PlanarWrite(s, d, off, 0);
    }
    s.seq[kSeqMapMask] = colour & 0x0F;
    PlanarWrite(s, d, off, font.glyphs[ch][y]);
  }
  // The BIOS leaves the registers at its defaults.
  s.gc[kGcDataRotate] = 0;
  s.seq[kSeqMapMask] = 0x0F;
}

void ScrollUp(Display& d, const ModeInfo& m, uint8_t page, uint8_t fillAttr) {
  const uint32_t pageStart = page * m.pageBytes;
  if (m.graphics) {
    const uint32_t line = uint32_t(m.charHeight) * m.bytesPerRow;  // bytes per text line in a plane
    uint8_t* base = d.planes + size_t(pageStart) * 4;
    std::memmove(base, base + size_t(line) * 4, size_t(line) * (m.rows - 1) * 4);
    std::memset(base + size_t(line) * (m.rows - 1) * 4, 0, size_t(line) * 4);
    return;
  }
  const uint32_t rowBytes = m.columns * 2u;
  uint8_t* base = d.real + TextBase(m) + pageStart;
  std::memmove(base, base + rowBytes, rowBytes * (m.rows - 1u));
  FillCells(d, TextBase(m) + pageStart + rowBytes * (m.rows - 1u), rowBytes, kBlank, fillAttr);
}

void Teletype(Regs& r, AdapterState& s, Display& d) {
  const ModeInfo* m = CurrentMode(s);
  if (!m) return;
  const uint8_t ch = r.al();
  if (ch == 0x07) {  // bell: recorded, no cursor change
    ++s.beeps;
    return;
  }
  const uint8_t page = d.real[kBdaActivePage] & 7;
  const uint32_t pageStart = page * m->pageBytes;
  unsigned col = d.real[kBdaCursor + 2 * page];
  unsigned row = d.real[kBdaCursor + 2 * page + 1];
  if (col >= m->columns) col = m->columns - 1u;
  if (row >= m->rows) row = m->rows - 1u;
  switch (ch) {
    case 0x08:
      if (col > 0) --col;
      break;
    case 0x0D: col = 0; break;
    case 0x0A: ++row; break;
    default:
      if (m->graphics)
        DrawGraphicsChar(s, d, *m, pageStart, row, col, ch, r.bl());
      else
        d.real[TextBase(*m) + pageStart + (row * m->columns + col) * 2] = ch;
      if (++col >= m->columns) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row >= m->rows) {
    row = m->rows - 1u;
    // The new line takes the attribute of the cell the cursor is on.
    const uint8_t attr = m->graphics ? 0 : d.real[TextBase(*m) + pageStart + (row * m->columns + col) * 2 + 1];
    ScrollUp(d, *m, page, attr);
  }
  d.real[kBdaCursor + 2 * page] = uint8_t(col);
  d.real[kBdaCursor + 2 * page + 1] = uint8_t(row);
  UpdateHardwareCursor(s, d, *m);
}

// Text modes: the page is copied into a taller buffer, where a line feed on
// the last row moves the window one row down instead of moving the whole page;
// the window is copied back at the end.
void TextTeletypeRun(AdapterState& s, Display& d, const ModeInfo& m, const uint8_t* text, size_t len) {
  constexpr unsigned kSpareRows = 256;
  const uint8_t page = d.real[kBdaActivePage] & 7;
  const uint32_t pageBase = TextBase(m) + page * m.pageBytes;
  const size_t rowBytes = m.columns * 2u;
  const size_t pageBytes = rowBytes * m.rows;
  thread_local std::vector<uint8_t> buffer;
  buffer.resize(rowBytes * (m.rows + kSpareRows));
  uint8_t* buf = buffer.data();
  std::memcpy(buf, d.real + pageBase, pageBytes);
  unsigned top = 0;  // the buffer row shown as the page's first
  unsigned col = d.real[kBdaCursor + 2 * page];
  unsigned row = d.real[kBdaCursor + 2 * page + 1];
  if (col >= m.columns) col = m.columns - 1u;
  if (row >= m.rows) row = m.rows - 1u;
  bool moved = false;  // a bell alone leaves the cursor as it is
  for (size_t i = 0; i < len; ++i) {
    const uint8_t ch = text[i];
    if (ch == 0x07) {
      ++s.beeps;
      continue;
    }
    moved = true;
    switch (ch) {
      case 0x08:
        if (col > 0) --col;
        continue;
      case 0x0D: col = 0; continue;
      case 0x0A: ++row; break;
      default:
        buf[(top + row) * rowBytes + col * 2] = ch;
        if (++col < m.columns) continue;
        col = 0;
        ++row;
        break;
    }
    if (row < m.rows) continue;
    row = m.rows - 1u;
    // The new line takes the attribute of the cell the cursor is on.
    const uint8_t attr = buf[(top + row) * rowBytes + col * 2 + 1];
    if (top == kSpareRows) {
      std::memmove(buf, buf + top * rowBytes, pageBytes);
      top = 0;
    }
    ++top;
    uint8_t* last = buf + (top + row) * rowBytes;
    for (size_t c = 0; c < rowBytes; c += 2) {
      last[c] = kBlank;
      last[c + 1] = attr;
    }
  }
  if (!moved) return;
  std::memcpy(d.real + pageBase, buf + top * rowBytes, pageBytes);
  d.real[kBdaCursor + 2 * page] = uint8_t(col);
  d.real[kBdaCursor + 2 * page + 1] = uint8_t(row);
  UpdateHardwareCursor(s, d, m);
}

void GetMode(Regs& r, AdapterState& s, Display& d) {
  uint8_t mode = d.real[kBdaMode];
  if (!Hercules(s)) mode |= d.real[kBdaEgaInfo] & 0x80;
  r.set_al(mode);
  r.set_ah(d.real[kBdaColumns]);
  r.set_bh(d.real[kBdaActivePage]);
}

// ES:DX as a linear address when the 17-byte palette buffer lies in the 1 MB space.
bool PaletteBuffer(const Regs& r, uint32_t& linear) {
  linear = (uint32_t(r.es) << 4) + r.dx;
  return linear + 17 <= kRealSize;
}

void Palette(Regs& r, AdapterState& s, Display& d) {
  if (Hercules(s)) return;
  uint32_t buf;
  switch (r.al()) {
    case 0x02:  // all palette registers and the border from ES:DX
      if (!PaletteBuffer(r, buf)) return;
      for (unsigned i = 0; i < 16; ++i) s.attr[i] = d.real[buf + i] & 0x3F;
      s.attr[kAttrOverscan] = d.real[buf + 16];
      s.attrFlipFlop = 0;
      s.attrIndex = kAttrPaletteSource;
      break;
    case 0x09:  // read them into ES:DX: VGA only, an EGA's registers cannot be read
      if (s.kind == AdapterKind::Ega || !PaletteBuffer(r, buf)) return;
      for (unsigned i = 0; i < 16; ++i) d.real[buf + i] = s.attr[i];
      d.real[buf + 16] = s.attr[kAttrOverscan];
      break;
    default: break;
  }
}

}  // namespace

void BiosVideo(Regs& r, AdapterState& s, Display& d) {
  switch (r.ah()) {
    case 0x00: SetMode(r, s, d); break;
    case 0x02: SetCursor(r, s, d); break;
    case 0x03: GetCursor(r, d); break;
    case 0x05: SelectPage(r, s, d); break;
    case 0x0E: Teletype(r, s, d); break;
    case 0x0F: GetMode(r, s, d); break;
    case 0x10: Palette(r, s, d); break;
    case 0xFE: break;  // no shadow buffer: ES:DI stay as they are
    default: break;
  }
}

void TeletypeRun(AdapterState& s, Display& d, const uint8_t* text, size_t len, uint8_t colour) {
  const ModeInfo* m = CurrentMode(s);
  if (!m || len == 0) return;
  if (!m->graphics) return TextTeletypeRun(s, d, *m, text, len);
  for (size_t i = 0; i < len; ++i) {
    Regs r;
    r.ax = uint16_t(0x0E00 | text[i]);
    r.bx = colour;
    Teletype(r, s, d);
  }
}

void PowerOn(AdapterState& s, Display& d, AdapterKind kind) {
  std::memset(&s, 0, sizeof s);
  s.kind = kind;
  if (kind == AdapterKind::Wd90c00) s.gc[kGcMemorySize] = kWdMemorySizeValue;
  const bool herc = kind == AdapterKind::Hercules;
  d.real[kBdaEquipment] = uint8_t((d.real[kBdaEquipment] & ~0x30) | (herc ? 0x30 : 0x20));
  Regs r;
  r.ax = herc ? 0x0007 : 0x0003;
  BiosVideo(r, s, d);
}

}  // namespace hub::pc::video
