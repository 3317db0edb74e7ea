// A booted test machine with one display driver image loaded into a DOS
// block and its entry called, for the driver tests.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "drivers/display/image/image_builder.h"
#include "drivers/display/image/image_layout.h"
#include "drivers/display/image/template_patch.h"
#include "lib/driver_entry_record.h"
#include "platform/machine/farptr.h"
#include "platform/machine/machine.h"
#include "platform/machine/regs.h"
#include "platform/testing/machine_rig.h"

namespace hub::display::testing {

// The driver files as the image tool writes them, on C:\DRV.
void InstallDriverImages(const pc::testing::TestMachine& m);

// The generic template patched, as TEST.DRV, with the palette flag byte set.
NamedImage PatchedTemplate(const TemplatePatch& patch, uint8_t paletteFlag = 0xFF);

// A DOS block of the given size; 0 when DOS refuses.
uint16_t AllocateBlock(uint16_t paragraphs);

class DriverRig {
 public:
  // Boots a machine with the adapter, loads C:\DRV\<image> into a block of
  // 800h paragraphs and calls its entry with the magic word.
  // Extra image files (a patched template) are written to C:\DRV first.
  DriverRig(pc::Adapter adapter, const std::string& image, uint16_t magic = lib::kDriverMagicQuiet,
            const std::vector<NamedImage>& extraImages = {});

  pc::testing::TestMachine& machine() { return machine_; }
  uint16_t loadSegment() const { return loadSegment_; }
  uint16_t paragraphs() const { return paragraphs_; }  // the entry's result
  pc::FarPtr record() const { return record_; }
  pc::FarPtr table() const;                            // from the entry record
  DriverState& state() const;

  // Far call of slot k through the slot table, arguments in push order.
  pc::Regs Slot(unsigned k, std::initializer_list<uint16_t> args = {});
  // OpenGraphics / OpenDrawing with the rig's in-out variables; the status.
  uint8_t OpenGraphics(uint16_t maxScale = 1);
  uint8_t OpenDrawing(uint16_t maxScale = 1);
  uint16_t workSegmentVariable() const;
  void CloseGraphics() { Slot(1); }
  void SetColor(uint16_t c) { Slot(8, {c}); }
  void SetClip(int x1, int y1, int x2, int y2) {
    Slot(11, {uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2)});
  }
  void SetOrigin(int x, int y) { Slot(12, {uint16_t(x), uint16_t(y)}); }
  void Rect(unsigned slot, int x1, int y1, int x2, int y2) {
    Slot(slot, {uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2)});
  }
  void Clear(int x1, int y1, int x2, int y2) { Rect(43, x1, y1, x2, y2); }
  void Fill(int x1, int y1, int x2, int y2) { Rect(44, x1, y1, x2, y2); }
  void Invert(int x1, int y1, int x2, int y2) { Rect(45, x1, y1, x2, y2); }

  // Device pixels straight from display memory: the 4-bit plane value on the
  // planar adapters, 0 or 1 on the Hercules card.
  uint8_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint8_t value);
  // Every pixel of the screen whose value is not 0, as (x, y, value) triples.
  struct Lit {
    int x, y;
    uint8_t value;
    bool operator==(const Lit&) const = default;
  };
  std::vector<Lit> LitPixels() const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  uint32_t PixelByte(int x, int y) const;

  pc::testing::TestMachine machine_;
  pc::Adapter adapter_;
  uint16_t loadSegment_ = 0;
  uint16_t paragraphs_ = 0;
  uint16_t vars_ = 0;  // entry record at 0, work segment at 10h, status at 12h
  pc::FarPtr record_;
  int width_ = 0, height_ = 0, bytesPerRow_ = 0;
};

pc::MachineConfig ConfigFor(pc::Adapter adapter);

}  // namespace hub::display::testing
