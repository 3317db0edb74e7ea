#include "platform/video/adapter.h"

#include <array>
#include <bit>
#include <cstring>

namespace hub::pc::video {

static_assert(std::endian::native == std::endian::little,
              "the interleaved planes are handled as little-endian words");

namespace {

// Four plane bits to four plane bytes: bit p set gives FFh in byte p.
constexpr std::array<uint32_t, 16> MakeExpand() {
  std::array<uint32_t, 16> t{};
  for (unsigned n = 0; n < 16; ++n)
    for (unsigned p = 0; p < 4; ++p)
      if (n & (1u << p)) t[n] |= 0xFFu << (8 * p);
  return t;
}
constexpr std::array<uint32_t, 16> kExpand = MakeExpand();

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

bool Planar(const AdapterState& s) { return s.kind != AdapterKind::Hercules; }
bool HasVgaReadback(const AdapterState& s) { return s.kind == AdapterKind::Vga || s.kind == AdapterKind::Wd90c00; }
bool CrtcAtColour(const AdapterState& s) { return s.misc & 0x01; }

void WriteGc(AdapterState& s, uint8_t v) {
  uint8_t i = s.gcIndex & 0x0F;
  if (i <= kGcBitMask) {
    s.gc[i] = v;
  } else if (s.kind == AdapterKind::Wd90c00) {
    // 09h-0Eh take writes only while the lock register holds the unlock code.
    if (i == kGcLock || WdUnlocked(s)) s.gc[i] = v;
  }
}

uint8_t ReadGc(const AdapterState& s) {
  uint8_t i = s.gcIndex & 0x0F;
  if (i <= kGcBitMask) return s.gc[i];
  if (s.kind == AdapterKind::Wd90c00 && (i == kGcLock || WdUnlocked(s))) return s.gc[i];
  return 0xFF;
}

void WriteAttr(AdapterState& s, uint8_t v) {
  if (s.attrFlipFlop == 0) {
    s.attrIndex = v & 0x3F;
    s.attrFlipFlop = 1;
    return;
  }
  uint8_t i = s.attrIndex & 0x1F;
  if (i < 0x10) v &= 0x3F;
  if (i <= kAttrColourSelect) s.attr[i] = v;
  s.attrFlipFlop = 0;
}

void WriteDacData(AdapterState& s, uint8_t v) {
  s.dacPending[s.dacComponent] = v & 0x3F;
  if (++s.dacComponent == 3) {
    std::memcpy(s.dac[s.dacWriteIndex], s.dacPending, 3);
    ++s.dacWriteIndex;
    s.dacComponent = 0;
  }
}

uint8_t ReadDacData(AdapterState& s) {
  uint8_t v = s.dac[s.dacReadIndex][s.dacComponent];
  if (++s.dacComponent == 3) {
    ++s.dacReadIndex;
    s.dacComponent = 0;
  }
  return v;
}

void OutHercules(AdapterState& s, uint16_t port, uint8_t v) {
  switch (port) {
    case 0x3B4: s.hercIndex = v & 0x1F; break;
    case 0x3B5:
      if (s.hercIndex < sizeof s.herc) s.herc[s.hercIndex] = v;
      break;
    case 0x3B8: s.hercMode = v; break;
    case 0x3BF: s.hercConfig = v; break;
    default: break;
  }
}

uint8_t InHercules(AdapterState& s, uint16_t port) {
  switch (port) {
    case 0x3B5:
      // The 6845 reads back only the cursor and light-pen registers.
      if (s.hercIndex >= 14 && s.hercIndex < sizeof s.herc) return s.herc[s.hercIndex];
      return 0xFF;
    case 0x3BA:
      // Vertical retrace (bit 7), video (bit 3) and horizontal sync (bit 0)
      // change between reads, so polling loops end.
      s.statusToggle ^= 0x89;
      return s.statusToggle & 0x89;
    default: return 0xFF;
  }
}

}  // namespace

void OutPort(AdapterState& s, Display&, uint16_t port, uint8_t v) {
  if (!Planar(s)) {
    OutHercules(s, port, v);
    return;
  }
  const bool vga = HasVgaReadback(s);
  const uint16_t crtcPort = CrtcAtColour(s) ? 0x3D4 : 0x3B4;
  if (port == crtcPort) {
    s.crtcIndex = v & 0x1F;
    return;
  }
  if (port == crtcPort + 1) {
    s.crtc[s.crtcIndex & 0x1F] = v;
    return;
  }
  switch (port) {
    case 0x3C0: WriteAttr(s, v); break;
    case 0x3C2: s.misc = v; break;
    case 0x3C4: s.seqIndex = v & 0x07; break;
    case 0x3C5: s.seq[s.seqIndex & 0x07] = v; break;
    case 0x3CE: s.gcIndex = v & 0x0F; break;
    case 0x3CF: WriteGc(s, v); break;
    case 0x3C6:
      if (vga) s.dacPelMask = v;
      break;
    case 0x3C7:
      if (vga) {
        s.dacReadIndex = v;
        s.dacComponent = 0;
        s.dacReading = 3;
      }
      break;
    case 0x3C8:
      if (vga) {
        s.dacWriteIndex = v;
        s.dacComponent = 0;
        s.dacReading = 0;
      }
      break;
    case 0x3C9:
      if (vga) WriteDacData(s, v);
      break;
    default: break;
  }
}

void OutPortW(AdapterState& s, Display& d, uint16_t port, uint16_t v) {
  OutPort(s, d, port, uint8_t(v));
  OutPort(s, d, uint16_t(port + 1), uint8_t(v >> 8));
}

uint8_t InPort(AdapterState& s, Display&, uint16_t port) {
  if (!Planar(s)) return InHercules(s, port);
  // The EGA's registers are write-only, except the CRTC's start, cursor and
  // light-pen registers.
  const bool vga = HasVgaReadback(s);
  const uint16_t crtcPort = CrtcAtColour(s) ? 0x3D4 : 0x3B4;
  const uint16_t statusPort = CrtcAtColour(s) ? 0x3DA : 0x3BA;
  if (port == crtcPort) return vga ? s.crtcIndex : 0xFF;
  if (port == crtcPort + 1) {
    uint8_t i = s.crtcIndex & 0x1F;
    if (vga || (i >= kCrtcStartHigh && i <= kCrtcCursorLow)) return s.crtc[i];
    return i == 0x10 || i == 0x11 ? 0x00 : 0xFF;
  }
  if (port == statusPort) {
    s.attrFlipFlop = 0;
    s.statusToggle ^= 0x09;  // vertical retrace and display-disable bits
    return s.statusToggle & 0x09;
  }
  if (!vga) return 0xFF;
  switch (port) {
    case 0x3C0: return s.attrIndex;
    case 0x3C1: {
      uint8_t i = s.attrIndex & 0x1F;
      return i <= kAttrColourSelect ? s.attr[i] : 0x00;
    }
    case 0x3C2: return 0x00;
    case 0x3C4: return s.seqIndex;
    case 0x3C5: return s.seq[s.seqIndex & 0x07];
    case 0x3C6: return s.dacPelMask;
    case 0x3C7: return s.dacReading;
    case 0x3C8: return s.dacWriteIndex;
    case 0x3C9: return ReadDacData(s);
    case 0x3CC: return s.misc;
    case 0x3CE: return s.gcIndex;
    case 0x3CF: return ReadGc(s);
    default: return 0xFF;
  }
}

uint32_t WindowToPlane(const AdapterState& s, uint32_t off) {
  if (s.kind != AdapterKind::Wd90c00) return off;
  // With the window split, the lower 32 KB follow the second bank register and
  // the upper 32 KB the first; otherwise the first covers the whole window.
  const bool lower = !(off & 0x8000) && (s.gc[kGcMemorySize] & kWdSplitBanks);
  const uint32_t bank = lower ? s.gc[kGcBankB] : s.gc[kGcBankA];
  return (off + (bank << 12)) & (kPlaneSize - 1);
}

uint8_t PlanarRead(AdapterState& s, Display& d, uint32_t offset) {
  const uint8_t* p = d.planes + size_t(offset) * 4;
  std::memcpy(s.latch, p, 4);
  if (!(s.gc[kGcMode] & 0x08)) return p[s.gc[kGcReadMapSelect] & 0x03];
  // Colour compare: a bit is 1 where every plane that counts matches its
  // compare bit.
  uint32_t differ = (Load32(p) ^ kExpand[s.gc[kGcColourCompare] & 0x0F]) & kExpand[s.gc[kGcColourDontCare] & 0x0F];
  return uint8_t(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

void PlanarWrite(AdapterState& s, Display& d, uint32_t offset, uint8_t v) {
  uint8_t* p = d.planes + size_t(offset) * 4;
  const uint32_t latch = Load32(s.latch);
  const uint8_t writeMode = s.gc[kGcMode] & 0x03;
  uint32_t out;
  if (writeMode == 1) {
    out = latch;
  } else {
    const unsigned rotate = s.gc[kGcDataRotate] & 0x07;
    uint32_t bitMask = s.gc[kGcBitMask];
    uint32_t data;
    if (writeMode == 0) {
      const uint8_t rotated = uint8_t((v >> rotate) | (v << ((8 - rotate) & 7)));
      const uint32_t enable = kExpand[s.gc[kGcEnableSetReset] & 0x0F];
      data = (rotated * 0x01010101u & ~enable) | (kExpand[s.gc[kGcSetReset] & 0x0F] & enable);
    } else if (writeMode == 2) {
      data = kExpand[v & 0x0F];
    } else {
      const uint8_t rotated = uint8_t((v >> rotate) | (v << ((8 - rotate) & 7)));
      bitMask &= rotated;
      data = kExpand[s.gc[kGcSetReset] & 0x0F];
    }
    switch ((s.gc[kGcDataRotate] >> 3) & 0x03) {
      case 1: data &= latch; break;
      case 2: data |= latch; break;
      case 3: data ^= latch; break;
      default: break;
    }
    const uint32_t mask = bitMask * 0x01010101u;
    out = (data & mask) | (latch & ~mask);
  }
  const uint32_t planes = kExpand[s.seq[kSeqMapMask] & 0x0F];
  Store32(p, (Load32(p) & ~planes) | (out & planes));
}

uint8_t ReadVideo(AdapterState& s, Display& d, uint32_t linear) {
  const uint32_t off = linear - kWindowBase;
  if (off >= kWindowSize || !Planar(s)) return 0xFF;
  return PlanarRead(s, d, WindowToPlane(s, off));
}

void WriteVideo(AdapterState& s, Display& d, uint32_t linear, uint8_t v) {
  const uint32_t off = linear - kWindowBase;
  if (off >= kWindowSize || !Planar(s)) return;
  PlanarWrite(s, d, WindowToPlane(s, off), v);
}

}  // namespace hub::pc::video
