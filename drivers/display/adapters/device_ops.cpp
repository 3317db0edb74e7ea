/*
 * Switches four kinds of display adapter into and out of graphics and draws points, lines and
 * rectangles on them. DeviceOpen records the BIOS mode and page in the driver's state and then
 * branches by layer; mode set, work buffer and clearing follow in an order that differs from card
 * to card. DeviceClose depends on that record to put the earlier display back. The drawing
 * functions expect an opened driver and send their pixels through a ByteWriter that lives for one
 * call.
 */
#include "drivers/display/adapters/device_ops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "drivers/display/adapters/driver_memory.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/video/adapter.h"

namespace hub::display {

namespace video = pc::video;
using pc::FarPtr;
using pc::Regs;

namespace {

constexpr uint8_t kWdMode = 0x5D;
constexpr uint16_t kEgaMode = 0x0010;
constexpr uint8_t kDefaultPalette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                         0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

// Hercules ports and the 6845's values for its graphics and text modes.
constexpr uint16_t kHercIndex = 0x3B4, kHercData = 0x3B5, kHercMode = 0x3B8, kHercColour = 0x3B9,
                   kHercConfig = 0x3BF;
constexpr uint8_t kHercGraphicsCrtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
constexpr uint8_t kHercTextCrtc[13] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00};
constexpr uint16_t kHercSegment = 0xB000;

void Video(Regs& r) { pc::Int(0x10, r); }

void VideoAx(uint16_t ax, uint16_t bx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  Video(r);
}

void SaveBiosMode(DriverState& s) {
  Regs r;
  r.ax = 0x0F00;
  Video(r);
  s.savedBiosMode = r.al();
  s.savedBiosPage = r.bh();
}

// The saved page selected again, its cursor to row 0 column 0.
void RestoreBiosPage(const DriverState& s) {
  VideoAx(uint16_t(0x0500 | s.savedBiosPage));
  Regs r;
  r.ax = 0x0200;
  r.bx = uint16_t(s.savedBiosPage << 8);
  r.dx = 0;
  Video(r);
}

void Palette(uint16_t ax, FarPtr buffer) {
  Regs r;
  r.ax = ax;
  r.es = buffer.seg;
  r.dx = buffer.off;
  Video(r);
}

// Clears count bytes of the A000h window from offset 0 in all four planes.
void ClearWindow(uint32_t count) {
  planar::Gc(video::kGcMode, 0);
  planar::Gc(video::kGcEnableSetReset, 0);
  planar::Gc(video::kGcBitMask, 0xFF);
  planar::Gc(video::kGcDataRotate, planar::kFunctionAnd);
  planar::MapMask(0x0F);
  // The counter is 32 bits wide so that count can be 0x10000: the offsets then run from 0 to
  // 0xFFFF, while a 16-bit counter would wrap and never reach the end.
  for (uint32_t off = 0; off < count; ++off) {
    planar::ReadWindow(uint16_t(off));
    planar::WriteWindow(uint16_t(off), 0x00);
  }
}

uint8_t OpenGeneric(Driver& d) {
  const GenericDriverParameters p = d.Parameters();
  if (p.modeAX != kModeNone) {
    VideoAx(p.modeAX, p.modeBX);
    const FarPtr loaded = d.ParametersAt() + int(offsetof(GenericDriverParameters, palette));
    if (p.paletteFlag == kPaletteLoad) {
      Palette(0x1002, loaded);
    } else if (p.paletteFlag != kPaletteLeave) {
      // Remap: each pixel value shows the mode's own palette colour that its
      // palette byte names.
      const FarPtr read = d.Data(kPaletteBufferOffset);
      const FarPtr remapped = read + 17;
      // The buffer holds the default colours before the BIOS is asked for the current ones, so a
      // BIOS that does not fill it still leaves usable values for the remapping.
      pc::CopyToReal(read, kDefaultPalette, 17);
      Palette(0x1009, read);
      // If palette[1] is 4, entry 1 of the new table receives entry 4 of the colours just read.
      // The mask keeps the index within the first 16 entries.
      for (int i = 0; i < 17; ++i) pc::Poke8(remapped + i, pc::Peek8(read + (p.palette[i] & 0x0F)));
      Palette(0x1002, remapped);
    }
  }
  const uint16_t status = EnsureWorkBuffer(d);
  if (status) return uint8_t(status);
  ClearWindow(p.saveRO);
  planar::RestState();
  return 0;
}

uint8_t OpenWd(Driver& d) {
  VideoAx(kWdMode);
  Regs r;
  r.ax = 0x0F00;
  Video(r);
  // Bit 7 of a mode number only asks the BIOS to keep display memory, so it is ignored: 0x5D and
  // 0xDD both pass.
  if ((r.al() & 0x7F) != kWdMode) return kStatusNoAdapter;
  planar::Gc(video::kGcLock, video::kWdUnlockValue);
  planar::Gc(video::kGcMemorySize, uint8_t(planar::GcRead(video::kGcMemorySize) | video::kWdSplitBanks));
  // Both registers are written whatever the state says. SelectBank would skip the write if the
  // state still recorded bank 0 from an earlier open.
  planar::SetBanks(d, 0, 0);
  const uint16_t status = EnsureWorkBuffer(d);
  if (status) return uint8_t(status);
  // At 128 bytes per row, the 256 rows of bank 1 take 0x8000 bytes and the 512 rows of bank 0 take
  // 0x10000. Clearing bank 0 last leaves it selected for drawing.
  planar::SelectBank(d, 1);
  ClearWindow(0x8000);
  planar::SelectBank(d, 0);
  ClearWindow(0x10000);
  planar::RestState();
  return 0;
}

uint8_t OpenEga(Driver& d) {
  VideoAx(kEgaMode);  // the BIOS mode set clears the screen
  planar::RestState();
  return uint8_t(EnsureWorkBuffer(d));
}

void HercCrtc(const uint8_t* values, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    OutPort(kHercIndex, uint8_t(i));
    OutPort(kHercData, values[i]);
  }
}

uint8_t OpenHercules(Driver& d) {
  OutPort(kHercMode, 0x02);
  OutPort(kHercConfig, 0x01);
  HercCrtc(kHercGraphicsCrtc, sizeof kHercGraphicsCrtc);
  // The 32 KB cover all four interleaved banks of 8 KB each.
  std::memset(pc::RealAt(FarPtr(kHercSegment, 0), 0x8000), 0, 0x8000);
  const uint16_t status = EnsureWorkBuffer(d);
  if (status) return uint8_t(status);
  // 0x0A adds the video enable bit to the earlier 0x02, so the screen stays dark while the 6845 is
  // programmed and memory is cleared, and also when the work buffer cannot be allocated.
  OutPort(kHercMode, 0x0A);
  return 0;
}

void CloseHercules(const DriverState& s) {
  OutPort(kHercMode, 0x02);
  if (s.savedBiosMode != 7) {
    // Another adapter was the active display: the BIOS mode set will not
    // bring the card back to text, so it is programmed here.
    uint8_t* text = pc::RealAt(FarPtr(kHercSegment, 0), 4096);
    // Each cell is a space with attribute 0x07. The 4096 bytes make 2048 cells, enough for 80 by
    // 25, which needs 2000.
    for (unsigned i = 0; i < 4096; i += 2) {
      text[i] = 0x20;
      text[i + 1] = 0x07;
    }
    OutPort(kHercMode, 0x01);
    HercCrtc(kHercTextCrtc, sizeof kHercTextCrtc);
    OutPort(kHercMode, 0x29);
    OutPort(kHercColour, 0x00);
  }
}

}  // namespace

uint8_t DeviceOpen(Driver& d) {
  // This has to come before the branch, since the open functions change the mode that is being
  // saved.
  SaveBiosMode(d.state());
  switch (d.layer()) {
    case Layer::Generic: return OpenGeneric(d);
    case Layer::Wd90c00: return OpenWd(d);
    case Layer::Ega: return OpenEga(d);
    case Layer::Hercules: return OpenHercules(d);
  }
  return 0;
}

void DeviceClose(Driver& d) {
  const DriverState& s = d.state();
  if (d.layer() == Layer::Hercules) CloseHercules(s);
  // A generic driver whose modeAX is kModeNone set no mode in OpenGeneric, so none is set back
  // here; the page is restored in either case.
  if (!d.generic() || d.Parameters().modeAX != kModeNone) VideoAx(s.savedBiosMode);
  RestoreBiosPage(s);
  FreeWorkBuffer(d);
}

void DevicePoint(Driver& d, int x, int y) {
  ByteWriter w(d, ByteOp::Draw);
  w.Pixel(x, y);
}

void DeviceLine(Driver& d, int x1, int y1, int x2, int y2) {
  ByteWriter w(d, ByteOp::Draw);
  if (y1 == y2) {
    // Span draws nothing when its first x is the greater, so the ends are put in order here.
    w.Span(std::min(x1, x2), std::max(x1, x2), y1);
    return;
  }
  if (x1 == x2) {
    for (int y = std::min(y1, y2), end = std::max(y1, y2); y <= end; ++y) w.Pixel(x1, y);
    return;
  }
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  int x = x1, y = y1;
  if (dx >= dy) {
    // Starting at half the long side centres the steps: from (0,0) to (4,2) err starts at 2 and
    // the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
    int err = dx / 2;
    for (int i = 0; i <= dx; ++i) {
      w.Pixel(x, y);
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    }
  } else {
    int err = dy / 2;
    for (int i = 0; i <= dy; ++i) {
      w.Pixel(x, y);
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

void DeviceRect(Driver& d, ByteOp op, int x1, int y1, int x2, int y2) {
  const DriverState& s = d.state();
  y1 = std::max(y1, 0);
  y2 = std::min(y2, int(s.maxY));
  // An empty rectangle returns before the writer exists, so no card register is touched. Columns
  // are clipped later, in Span.
  if (x1 > x2 || y1 > y2) return;
  ByteWriter w(d, op);
  for (int y = y1; y <= y2; ++y) w.Span(x1, x2, y);
}

}  // namespace hub::display
