/*
 * Boots a test machine, loads one driver image the way a DOS loader does and gives tests two ways
 * to reach it. Slot calls run the driver's code through its slot table, while the pixel methods go
 * straight to display memory and so do not depend on the driver. The constructor's order matters:
 * the entry record must be ready before the entry is called, and the screen size is read from the
 * driver's state afterwards. One small DOS block holds the record and the variables that the open
 * calls use.
 */
#include "drivers/display/testing/driver_rig.h"

#include <cstring>
#include <stdexcept>

#include "drivers/display/image/image_builder.h"
#include "drivers/display/image/mz_image.h"
#include "lib/driver_entry_record.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::display::testing {

using pc::FarPtr;
using pc::Regs;

pc::MachineConfig ConfigFor(pc::Adapter adapter) {
  pc::MachineConfig c;
  c.adapter = adapter;
  return c;
}

void InstallDriverImages(const pc::testing::TestMachine& m) {
  for (const NamedImage& image : BuildDisplayImages())
    m.WriteFile("DRV/" + image.fileName, std::string(image.bytes.begin(), image.bytes.end()));
}

NamedImage PatchedTemplate(const TemplatePatch& patch, uint8_t paletteFlag) {
  NamedImage image{"TEST.DRV", {}};
  for (NamedImage& i : BuildDisplayImages())
    if (i.fileName == "VIDSETUP.DRV") image.bytes = i.bytes;
  std::string error;
  if (!PatchTemplate(image.bytes, patch, &error)) throw std::runtime_error(error);
  // The header word holds an offset within the load image. The MZ header size is therefore added
  // twice: once to find the word, once to turn its value into a file position.
  const size_t params = kMzHeaderBytes + Get16(image.bytes, kMzHeaderBytes + kHeaderIfOff);
  image.bytes[params + offsetof(GenericDriverParameters, paletteFlag)] = paletteFlag;
  return image;
}

uint16_t AllocateBlock(uint16_t paragraphs) {
  Regs r;
  r.ax = 0x4800;
  r.bx = paragraphs;
  pc::dos::Dos(r);
  // DOS reports failure in the carry flag, and AX is then an error code, not a segment.
  return r.carry() ? 0 : r.ax;
}

DriverRig::DriverRig(pc::Adapter adapter, const std::string& image, uint16_t magic,
                     const std::vector<NamedImage>& extraImages)
    : machine_({}, ConfigFor(adapter)), adapter_(adapter) {
  InstallDriverImages(machine_);
  for (const NamedImage& extra : extraImages)
    machine_.WriteFile("DRV/" + extra.fileName, std::string(extra.bytes.begin(), extra.bytes.end()));
  // Two paragraphs are 32 bytes, enough for the record and the variables at 10h and 12h.
  vars_ = AllocateBlock(2);
  loadSegment_ = AllocateBlock(0x800);
  if (!vars_ || !loadSegment_) throw std::runtime_error("no memory for the driver");
  std::memset(pc::RealAt(FarPtr(vars_, 0), 32), 0, 32);
  record_ = FarPtr(vars_, 0);
  // The magic word must be in the record before the entry call, which receives only the record's
  // address.
  lib::EntryRecordAt(record_).magic = magic;
  // As a loader does: DOS 4B03h relocated by the load segment, then the entry.
  if (const uint16_t err = pc::DosLoadOverlay("C:\\DRV\\" + image, loadSegment_, loadSegment_)) {
    throw std::runtime_error("loading " + image + " failed with " + std::to_string(err));
  }
  Regs entry;
  pc::FarCall(FarPtr(loadSegment_, 0), entry, {record_.seg, record_.off});
  paragraphs_ = entry.ax;
  // maxX and maxY are the last valid coordinates, so 639 means a width of 640.
  width_ = state().maxX + 1;
  height_ = state().maxY + 1;
  bytesPerRow_ = adapter == pc::Adapter::Hercules ? 90 : width_ / 8;
}

FarPtr DriverRig::table() const {
  return lib::EntryRecordAt(record_).slotTable;
}

// The word at offset 1 is taken as the displacement of a three-byte jump at offset 0: a
// displacement of 100h puts the entry at 103h. The driver's data segment is read from a word near
// that entry. The result refers to the machine's own memory, so it shows later changes by the
// driver, and writing through it changes the driver's variables.
DriverState& DriverRig::state() const {
  const uint16_t entry = uint16_t(3 + pc::Peek16(FarPtr(loadSegment_, 1)));
  const uint16_t ds = pc::Peek16(FarPtr(loadSegment_, uint16_t(entry + kEntryDataSegmentWord)));
  return *reinterpret_cast<DriverState*>(pc::RealAt(FarPtr(ds, 0), sizeof(DriverState)));
}

Regs DriverRig::Slot(unsigned k, std::initializer_list<uint16_t> args) {
  const FarPtr t = table();
  Regs r;
  pc::FarCall(FarPtr(t.seg, pc::Peek16(t + int(2 * k))), r, args);
  return r;
}

// Passes two far addresses, segment before offset, with the scale between them. The work segment
// word at 10h stays in the block from one open call to the next.
uint8_t DriverRig::OpenGraphics(uint16_t maxScale) {
  Slot(0, {vars_, 0x10, maxScale, vars_, 0x12});
  return pc::Peek8(FarPtr(vars_, 0x12));
}

uint8_t DriverRig::OpenDrawing(uint16_t maxScale) {
  Slot(2, {vars_, 0x10, maxScale, vars_, 0x12});
  return pc::Peek8(FarPtr(vars_, 0x12));
}

uint16_t DriverRig::workSegmentVariable() const { return pc::Peek16(FarPtr(vars_, 0x10)); }

// Hercules rows are interleaved over four banks of 2000h bytes. Pixel (17, 5) is in bank 1, row 1
// of that bank, byte 2: 2000h + 90 + 2 = 205Ch.
uint32_t DriverRig::PixelByte(int x, int y) const {
  if (adapter_ == pc::Adapter::Hercules) return uint32_t(0x2000 * (y & 3) + 90 * (y / 4) + x / 8);
  return uint32_t(y * bytesPerRow_ + x / 8);
}

uint8_t DriverRig::Pixel(int x, int y) const {
  const unsigned bit = 7 - (x & 7);
  if (adapter_ == pc::Adapter::Hercules)
    return uint8_t((pc::Peek8(FarPtr(0xB000, uint16_t(PixelByte(x, y)))) >> bit) & 1);
  // Each display address has four consecutive bytes, one per plane. With the pixel's bit set in
  // planes 0, 2 and 3 the value is 1 + 4 + 8 = 13.
  const uint8_t* planes = pc::Machine::Planes() + size_t(PixelByte(x, y)) * 4;
  uint8_t v = 0;
  for (unsigned p = 0; p < 4; ++p) v = uint8_t(v | (((planes[p] >> bit) & 1) << p));
  return v;
}

// Changes one bit per byte and keeps the seven neighbouring pixels. On the Hercules card a nonzero
// value lights the pixel; on the planar adapters only the low four bits of value count.
void DriverRig::SetPixel(int x, int y, uint8_t value) {
  const uint8_t bit = uint8_t(0x80 >> (x & 7));
  if (adapter_ == pc::Adapter::Hercules) {
    const FarPtr at(0xB000, uint16_t(PixelByte(x, y)));
    pc::Poke8(at, uint8_t(value ? pc::Peek8(at) | bit : pc::Peek8(at) & ~bit));
    return;
  }
  uint8_t* planes = pc::Machine::Planes() + size_t(PixelByte(x, y)) * 4;
  for (unsigned p = 0; p < 4; ++p) planes[p] = uint8_t(value & (1 << p) ? planes[p] | bit : planes[p] & ~bit);
}

std::vector<DriverRig::Lit> DriverRig::LitPixels() const {
  std::vector<Lit> lit;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (uint8_t v = Pixel(x, y)) lit.push_back({x, y, v});
  return lit;
}

}  // namespace hub::display::testing
