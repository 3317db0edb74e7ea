/*
 * Draws and removes the pointer arrow, saves and restores one block of the screen, and reads rows
 * out as one-bit pixels, with one path for plain Hercules memory and another for the planar cards.
 * DeviceSprite and SaveArea record place and size in the driver state; DeviceSpriteErase and
 * RestoreArea work from that record, so drawing or saving has to come first. On planar cards the
 * kept bytes travel through the latches, after BeginLatchCopy has programmed the card and until
 * EndPlanar resets it. The WD90C00 also needs its two bank registers set and has rows of 128
 * bytes.
 */
#include "drivers/display/adapters/screen_store.h"

#include <algorithm>

#include "drivers/display/adapters/byte_writer.h"
#include "drivers/display/adapters/sprite_area_state.h"
#include "platform/machine/memory.h"
#include "platform/video/adapter.h"

namespace hub::display {

namespace video = pc::video;
using pc::FarPtr;

// In row 0, mask 3Fh blacks out the first two pixels and image 80h lights the first again, which
// leaves a dark edge to the right of the lit pixel.
const uint8_t kArrowMask[kArrowRows] = {0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00, 0x00,
                                        0x03, 0x03, 0x61, 0xE1, 0xF0, 0xF0, 0xF0};
const uint8_t kArrowImage[kArrowRows] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xF0,
                                         0xD8, 0x98, 0x0C, 0x0C, 0x06, 0x06, 0x00};

namespace {

constexpr uint16_t kHerculesSegment = 0xB000;
// EGA: the stores directly after the 28 000 visible bytes of each plane.
constexpr uint16_t kEgaSpriteStore = 28000;
// Begins 32 bytes after the sprite store, which needs at most 15 rows x 2 bytes = 30.
constexpr uint16_t kEgaAreaStore = 28032;
// WD90C00: the stores just after the visible 96 KB of each plane, seen in the
// upper half of the window with its bank register at 64 KB.
constexpr uint16_t kWdSpriteStore = 0x80C8;
constexpr uint16_t kWdAreaStore = 0x80E8;
constexpr uint8_t kWdStoreBank = 0x10;
constexpr uint8_t kWdBankPerHalfWindow = 8;  // 32 KB in 4 KB units
constexpr uint16_t kWdLowerWindow = 0x8000;
constexpr unsigned kWdRowBytes = 128;
constexpr unsigned kHerculesAreaCapacity = 0x4000;  // the work buffer

bool Hercules(const Driver& d) { return d.layer() == Layer::Hercules; }
bool Wd(const Driver& d) { return d.layer() == Layer::Wd90c00; }

uint16_t SpriteStore(const Driver& d) { return d.generic() ? d.Parameters().saveCO : kEgaSpriteStore; }
uint16_t AreaStore(const Driver& d) { return d.generic() ? d.Parameters().saveRO : kEgaAreaStore; }

// The arrow's row r shifted right by `shift`: the mask takes 1 bits in from
// the left, the image 0 bits; part 0 is the left display byte, 1 the right.
uint8_t MaskByte(int r, int shift, int part) {
  // The 1 bits on both sides of the mask byte keep the pixels outside the arrow. Row 0 (3Fh) at
  // shift 3 gives E7h on the left and FFh on the right, and ImageByte gives 10h and 00h to match.
  const uint32_t m = (0xFFFF00FFu | uint32_t(kArrowMask[r]) << 8) >> shift;
  return uint8_t(part == 0 ? m >> 8 : m);
}
uint8_t ImageByte(int r, int shift, int part) {
  const uint32_t i = (uint32_t(kArrowImage[r]) << 8) >> shift;
  return uint8_t(part == 0 ? i >> 8 : i);
}

// The next Hercules row's offset: four interleaved banks 2000h apart.
uint16_t HerculesRowDown(uint16_t offset) {
  offset = uint16_t(offset + 0x2000);
  // Past the fourth bank the 16-bit sum wraps: adding 805Ah takes off 8000h and moves on one
  // 90-byte line, so 6000h goes to 8000h and then to 005Ah.
  if (offset & 0x8000) offset = uint16_t(offset + 0x805A);
  return offset;
}

// Write mode 1, all planes: a read loads the latches, a write stores them.
void BeginLatchCopy() {
  planar::Gc(video::kGcMode, 1);
  planar::MapMask(0x0F);
}
// The read must come directly before its write, since the latches hold just one byte per plane. In
// write mode 1 the value 0 is ignored and the latches are stored.
void LatchCopy(uint16_t from, uint16_t to) {
  planar::ReadWindow(from);
  planar::WriteWindow(to, 0);
}

// Write mode 0 with the function given, all planes, every bit of the mask.
void BeginCombine(uint8_t function) {
  planar::Gc(video::kGcMode, 0);
  planar::Gc(video::kGcEnableSetReset, 0);
  planar::Gc(video::kGcBitMask, 0xFF);
  planar::Gc(video::kGcDataRotate, function);
  planar::MapMask(0x0F);
}
void Combine(uint16_t offset, uint8_t value) {
  // Loads the latches with the old screen byte, which the card then combines with the value in
  // each plane; without this read, stale latches would be combined.
  planar::ReadWindow(offset);
  planar::WriteWindow(offset, value);
}

// The window offset of a screen byte, selecting the WD90C00's banks for it:
// the lower half shows the 32 KB from that byte's 4 KB boundary on, the upper
// half the stores.
uint16_t ScreenWindowOffset(Driver& d, uint32_t linear) {
  if (!Wd(d)) return uint16_t(linear);
  // The bank counts 4 KB units, so byte 12345h is reached with bank 12h at window offset 345h.
  planar::SetBanks(d, uint8_t(linear >> 12), kWdStoreBank);
  return uint16_t(linear & 0x0FFF);
}

uint32_t LinearOffset(const Driver& d, int byteX, int y) {
  // Rows of 128 bytes reach 64 KB at row 512 (512 x 128 = 65536), so from there on the address
  // needs a 17th bit.
  return d.RowOffset(unsigned(y)) + unsigned(byteX) + (Wd(d) && y >= 512 ? 0x10000u : 0u);
}

void EndPlanar(Driver& d) {
  planar::RestState();
  if (Wd(d)) planar::SetBanks(d, 0, 0);
}

}  // namespace

// Rows may not exceed 15, the length of the arrow tables and the room in the store. The planar
// path saves all bytes before it draws any, then clears with AND and sets with OR, so the card's
// mode is programmed once per pass and not for each byte.
void DeviceSprite(Driver& d, int rows, int x, int y) {
  DriverState& s = d.state();
  SpriteAreaState& sa = SpriteArea(d);
  const int shift = x & 7;
  const int parts = shift ? 2 : 1;
  sa.spriteX = int16_t(x);
  sa.spriteY = int16_t(y);
  sa.spriteRows = uint8_t(rows);
  sa.spriteWide = parts == 2;
  if (Hercules(d)) {
    for (int r = 0; r < rows; ++r) {
      uint8_t* screen = pc::RealAt(FarPtr(kHerculesSegment, uint16_t(d.RowOffset(unsigned(y + r)) + (x >> 3))), 2);
      for (int p = 0; p < parts; ++p) {
        // Each row has two bytes in the store even when one is used; DeviceSpriteErase indexes it
        // the same way.
        s.spriteStore[2 * r + p] = screen[p];
        screen[p] = uint8_t((screen[p] & MaskByte(r, shift, p)) | ImageByte(r, shift, p));
      }
    }
    return;
  }
  const uint16_t first = ScreenWindowOffset(d, LinearOffset(d, x >> 3, y));
  const uint16_t store = Wd(d) ? kWdSpriteStore : SpriteStore(d);
  const unsigned stride = Wd(d) ? kWdRowBytes : d.BytesPerRow();
  auto screen = [&](int r, int p) { return uint16_t(first + unsigned(r) * stride + unsigned(p)); };
  BeginLatchCopy();
  for (int r = 0; r < rows; ++r)
    for (int p = 0; p < parts; ++p) LatchCopy(screen(r, p), uint16_t(store + 2 * r + p));
  BeginCombine(planar::kFunctionAnd);
  for (int r = 0; r < rows; ++r)
    for (int p = 0; p < parts; ++p) Combine(screen(r, p), MaskByte(r, shift, p));
  BeginCombine(planar::kFunctionOr);
  for (int r = 0; r < rows; ++r)
    for (int p = 0; p < parts; ++p) Combine(screen(r, p), ImageByte(r, shift, p));
  EndPlanar(d);
}

// Uses the position, row count and width of the last DeviceSprite. It checks no flag, so a
// repeated call writes the kept bytes again, over whatever was drawn there since.
void DeviceSpriteErase(Driver& d) {
  const DriverState& s = d.state();
  const SpriteAreaState& sa = SpriteArea(d);
  const int rows = sa.spriteRows, parts = sa.spriteWide ? 2 : 1, x = sa.spriteX, y = sa.spriteY;
  if (Hercules(d)) {
    for (int r = 0; r < rows; ++r) {
      uint8_t* screen = pc::RealAt(FarPtr(kHerculesSegment, uint16_t(d.RowOffset(unsigned(y + r)) + (x >> 3))), 2);
      for (int p = 0; p < parts; ++p) screen[p] = s.spriteStore[2 * r + p];
    }
    return;
  }
  const uint16_t first = ScreenWindowOffset(d, LinearOffset(d, x >> 3, y));
  const uint16_t store = Wd(d) ? kWdSpriteStore : SpriteStore(d);
  const unsigned stride = Wd(d) ? kWdRowBytes : d.BytesPerRow();
  BeginLatchCopy();
  for (int r = 0; r < rows; ++r)
    for (int p = 0; p < parts; ++p)
      LatchCopy(uint16_t(store + 2 * r + p), uint16_t(first + unsigned(r) * stride + unsigned(p)));
  EndPlanar(d);
}

unsigned SavedAreaCapacity(const Driver& d) {
  // On planar cards the store runs to the end of the 64 KB window: 10000h - 80E8h = 32536 bytes on
  // the WD90C00, 65536 - 28032 = 37504 with the EGA offset.
  switch (d.layer()) {
    case Layer::Hercules: return kHerculesAreaCapacity;
    case Layer::Wd90c00: return 0x10000u - kWdAreaStore;
    default: return 0x10000u - AreaStore(d);
  }
}

namespace {

// Copies the saved area between the screen and the store, row by row.
void CopyArea(Driver& d, bool toStore) {
  const DriverState& s = d.state();
  const SpriteAreaState& sa = SpriteArea(d);
  const unsigned bytes = s.areaBytesPerRow, rows = s.areaRows;
  if (Hercules(d)) {
    uint8_t* store = pc::RealAt(FarPtr(s.workSegment, 0), size_t(bytes) * rows);
    uint16_t row = s.areaOffset;
    for (unsigned r = 0; r < rows; ++r, row = HerculesRowDown(row)) {
      uint8_t* screen = pc::RealAt(FarPtr(kHerculesSegment, row), bytes);
      for (unsigned b = 0; b < bytes; ++b) {
        uint8_t& kept = store[r * bytes + b];
        if (toStore)
          kept = screen[b];
        else
          screen[b] = kept;
      }
    }
    return;
  }
  const bool wd = Wd(d);
  uint32_t linear = (uint32_t(sa.areaHigh) << 16) | s.areaOffset;
  // Tracks the lower window's bank register so that it can be moved on during the copy.
  uint8_t bank = uint8_t(linear >> 12);
  uint16_t row = ScreenWindowOffset(d, linear);
  const uint16_t store = wd ? kWdAreaStore : AreaStore(d);
  const unsigned stride = wd ? kWdRowBytes : d.BytesPerRow();
  BeginLatchCopy();
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned b = 0; b < bytes; ++b) {
      const uint16_t screen = uint16_t(row + b), kept = uint16_t(store + r * bytes + b);
      if (toStore)
        LatchCopy(screen, kept);
      else
        LatchCopy(kept, screen);
    }
    row = uint16_t(row + stride);
    // From row 30 (byte 0F00h, bank 0), 226 rows on the offset is 8000h; it becomes 0 and the bank
    // 8, which is 32 KB further. Testing between rows is enough, because banks start on 4 KB
    // boundaries and rows on 128-byte ones, so a row on the screen does not straddle the limit.
    if (wd && row >= kWdLowerWindow) {
      // Past the lower half of the window: move its bank on by 32 KB.
      row = uint16_t(row - kWdLowerWindow);
      bank = uint8_t(bank + kWdBankPerHalfWindow);
      planar::SetBanks(d, bank, kWdStoreBank);
    }
  }
  EndPlanar(d);
}

}  // namespace

bool SaveArea(Driver& d, int byteX, int y, int bytesPerRow, int rows) {
  DriverState& s = d.state();
  // Cleared before the checks, so a refused save also gives up the area saved earlier.
  s.areaSaved = 0;
  if (bytesPerRow <= 0 || rows <= 0) return false;
  if (unsigned(bytesPerRow) * unsigned(rows) > SavedAreaCapacity(d)) return false;
  if (Hercules(d) && !s.workSegment) return false;
  const uint32_t linear = LinearOffset(d, byteX, y);
  // CopyArea takes the place and size from the record, so these fields must be filled before it
  // runs.
  s.areaOffset = uint16_t(linear);
  SpriteArea(d).areaHigh = uint8_t(linear >> 16);
  s.areaBytesPerRow = uint16_t(bytesPerRow);
  s.areaRows = uint16_t(rows);
  s.areaSaved = 1;
  CopyArea(d, true);
  return true;
}

void RestoreArea(Driver& d) {
  DriverState& s = d.state();
  if (!s.areaSaved) return;
  // An area can be restored once; it also counts as used up when the Hercules work buffer is gone.
  s.areaSaved = 0;
  if (Hercules(d) && !s.workSegment) return;
  CopyArea(d, false);
}

void ReadRows(Driver& d, unsigned firstRow, unsigned rows, FarPtr dest) {
  const unsigned bytes = d.BytesPerRow();
  if (Hercules(d)) {
    for (unsigned r = 0; r < rows; ++r) {
      const uint8_t* screen = pc::RealAt(FarPtr(kHerculesSegment, d.RowOffset(firstRow + r)), bytes);
      pc::CopyToReal(FarPtr(dest.seg, uint16_t(dest.off + r * bytes)), screen, bytes);
    }
    return;
  }
  planar::Gc(video::kGcMode, 0);
  for (unsigned r = 0; r < rows; ++r) {
    const unsigned y = firstRow + r;
    if (Wd(d)) planar::SelectBankForRow(d, int(y));
    const uint16_t row = d.RowOffset(y);
    uint8_t* out = pc::RealAt(FarPtr(dest.seg, uint16_t(dest.off + r * bytes)), bytes);
    std::fill(out, out + bytes, uint8_t(0));
    // ORs planes 3 down to 0 into the cleared row, so a pixel of colour 5 (planes 0 and 2) gives a
    // 1 and just colour 0 leaves a 0.
    for (uint8_t plane = 4; plane-- > 0;) {
      planar::Gc(video::kGcReadMapSelect, plane);
      for (unsigned b = 0; b < bytes; ++b) out[b] = uint8_t(out[b] | planar::ReadWindow(uint16_t(row + b)));
    }
  }
}

}  // namespace hub::display
