// The graphics adapters at the register level: EGA, VGA, the WD90C00 super VGA
// and the Hercules Graphics Card.
//
// AdapterState holds every register of the card; it is a plain struct placed in
// the shared machine memory, so several processes act on the same card. The
// display memory of the planar cards lives beside it (Display::planes); the
// text buffers and the Hercules memory are plain memory of the real-mode space.
// Programs reach planar memory only through ReadVideo and WriteVideo, which
// apply the card's latches, write modes, logical functions and masks.
#pragma once
#include <cstdint>
#include <type_traits>

namespace hub::pc::video {

enum class AdapterKind : uint8_t { Vga, Ega, Wd90c00, Hercules };

// Size of one bit plane. The planes are stored interleaved: the byte of plane p
// at plane offset o is planes[o * 4 + p], so the four planes of one offset are
// one 32-bit word (plane 0 in the lowest byte).
constexpr uint32_t kPlaneSize = 0x40000;
constexpr uint32_t kDisplayMemorySize = 4 * kPlaneSize;
constexpr uint32_t kRealSize = 0x100000;

// The CPU window of the planar cards.
constexpr uint32_t kWindowBase = 0xA0000;
constexpr uint32_t kWindowSize = 0x10000;
// Text buffers and Hercules memory in the real-mode space.
constexpr uint32_t kMonoBase = 0xB0000;
constexpr uint32_t kColourBase = 0xB8000;

// Graphics controller indexes (ports 3CEh/3CFh).
enum : uint8_t {
  kGcSetReset = 0x00,
  kGcEnableSetReset = 0x01,
  kGcColourCompare = 0x02,
  kGcDataRotate = 0x03,
  kGcReadMapSelect = 0x04,
  kGcMode = 0x05,
  kGcMisc = 0x06,
  kGcColourDontCare = 0x07,
  kGcBitMask = 0x08,
  // WD90C00 extensions, reachable only while unlocked.
  kGcBankA = 0x09,      // 4 KB units added in the upper half (and the whole window unless split)
  kGcBankB = 0x0A,      // 4 KB units added in the lower half once split
  kGcMemorySize = 0x0B, // bit 3 splits the window between the two bank registers
  kGcLock = 0x0F,       // low three bits 101b unlock 09h-0Eh
};
constexpr uint8_t kWdUnlockValue = 0x05;
constexpr uint8_t kWdSplitBanks = 0x08;

// Sequencer indexes (3C4h/3C5h).
enum : uint8_t {
  kSeqReset = 0x00,
  kSeqClocking = 0x01,  // bit 0: 8-dot character clock (else 9)
  kSeqMapMask = 0x02,
  kSeqCharMap = 0x03,
  kSeqMemoryMode = 0x04,
};

// Attribute controller indexes (3C0h).
enum : uint8_t {
  kAttrModeControl = 0x10,  // bit 0 graphics, 2 line graphics, 3 blink, 7 P5/P4 from colour select
  kAttrOverscan = 0x11,
  kAttrPlaneEnable = 0x12,
  kAttrPanning = 0x13,
  kAttrColourSelect = 0x14,
};
constexpr uint8_t kAttrPaletteSource = 0x20;  // index bit 5: palette in use by the display

// CRT controller indexes used by the BIOS and the renderer (EGA/VGA and 6845).
enum : uint8_t {
  kCrtcMaxScanLine = 0x09,
  kCrtcCursorStart = 0x0A,
  kCrtcCursorEnd = 0x0B,
  kCrtcStartHigh = 0x0C,
  kCrtcStartLow = 0x0D,
  kCrtcCursorHigh = 0x0E,
  kCrtcCursorLow = 0x0F,
  kCrtcUnderline = 0x14,
};

// Hercules mode port (3B8h) and configuration port (3BFh) bits.
enum : uint8_t {
  kHercModeGraphics = 0x02,
  kHercModeVideoOn = 0x08,
  kHercModeBlink = 0x20,
  kHercModePage1 = 0x80,
  kHercConfigAllowGraphics = 0x01,
  kHercConfigAllowPage1 = 0x02,
};

// Every register of the card. Plain data, no pointers: it lives in memory
// mapped by several processes. A zeroed struct followed by PowerOn (BIOS) is a
// freshly started card.
struct AdapterState {
  AdapterKind kind;
  uint8_t mode;           // BIOS video mode in force (without the no-clear bit)
  uint8_t misc;           // miscellaneous output register (3C2h); bit 0: CRTC at 3Dxh
  uint8_t statusToggle;   // input status 1: retrace bits flip on every read

  uint8_t seqIndex;
  uint8_t seq[8];

  uint8_t gcIndex;
  uint8_t gc[16];

  uint8_t attrFlipFlop;   // 0: the next 3C0h write is an index, 1: data
  uint8_t attrIndex;      // with kAttrPaletteSource
  uint8_t attr[32];       // 00h-0Fh palette, then kAttr* registers

  uint8_t dac[256][3];    // 6-bit red, green, blue
  uint8_t dacReadIndex;
  uint8_t dacWriteIndex;
  uint8_t dacComponent;   // 0-2: next component read or written
  uint8_t dacReading;     // 3C7h state: 0 after 3C8h (writing), 3 after 3C7h (reading)
  uint8_t dacPelMask;     // 3C6h
  uint8_t dacPending[3];  // components written so far; committed on the third

  uint8_t latch[4];

  uint8_t crtcIndex;
  uint8_t crtc[32];

  uint8_t hercIndex;      // 6845 index (3B4h)
  uint8_t herc[18];       // 6845 registers R0-R17
  uint8_t hercMode;       // mode port 3B8h
  uint8_t hercConfig;     // configuration port 3BFh

  uint32_t beeps;         // bells rung through the BIOS teletype
};
static_assert(std::is_trivially_copyable_v<AdapterState>);
static_assert(std::is_standard_layout_v<AdapterState>);
static_assert(std::is_trivial_v<AdapterState>);

// The host view of the memory the card reaches. Not shared: each process
// builds its own from its mapping of the machine memory.
struct Display {
  uint8_t* planes;  // kDisplayMemorySize bytes, interleaved (see kPlaneSize)
  uint8_t* real;    // the 1 MB real-mode space (BIOS data area, text and Hercules memory)
};

// I/O ports. Ports the card does not decode read FFh and ignore writes.
void OutPort(AdapterState& s, Display& d, uint16_t port, uint8_t v);
// A 16-bit OUT: the low byte to port, the high byte to port + 1 (index, data).
void OutPortW(AdapterState& s, Display& d, uint16_t port, uint16_t v);
uint8_t InPort(AdapterState& s, Display& d, uint16_t port);

// Byte access to the planar window at A000h (linear A0000h-AFFFFh). Addresses
// outside it, and every address on a Hercules card, read FFh and ignore writes.
uint8_t ReadVideo(AdapterState& s, Display& d, uint32_t linear);
void WriteVideo(AdapterState& s, Display& d, uint32_t linear, uint8_t v);

// The same logic at a display-memory offset (after banking), offset < kPlaneSize.
uint8_t PlanarRead(AdapterState& s, Display& d, uint32_t offset);
void PlanarWrite(AdapterState& s, Display& d, uint32_t offset, uint8_t v);

// The plane offset that a window offset (0-FFFFh) reaches under the card's banking.
uint32_t WindowToPlane(const AdapterState& s, uint32_t windowOffset);

inline uint8_t PlaneByte(const Display& d, unsigned plane, uint32_t offset) {
  return d.planes[offset * 4 + plane];
}

// Whether the WD90C00's extended registers are unlocked.
inline bool WdUnlocked(const AdapterState& s) {
  return s.kind == AdapterKind::Wd90c00 && (s.gc[kGcLock] & 0x07) == kWdUnlockValue;
}

}  // namespace hub::pc::video
