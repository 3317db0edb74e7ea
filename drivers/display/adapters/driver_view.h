// A loaded display driver image as its native code sees it.
//
// A slot's gate lies inside the image, so the code segment it ran in
// (GateCall::cs) is the image's load segment. Everything the driver keeps is
// reached from there: never from host variables, so that a driver loaded by
// one program draws correctly for the next.
#pragma once
#include <cstdint>

#include "drivers/display/image/image_layout.h"
#include "platform/machine/farptr.h"

namespace hub::display {

class Driver {
 public:
  // Ends the program with a message when no display driver image lies at codeSegment.
  explicit Driver(uint16_t codeSegment);

  uint16_t codeSegment() const { return cs_; }
  uint16_t dataSegment() const { return ds_; }
  uint16_t entrySegment() const { return es_; }
  DriverState& state() const { return *state_; }
  Layer layer() const { return state_->layer; }
  bool generic() const { return state_->layer == Layer::Generic; }

  pc::FarPtr Code(uint16_t offset) const { return pc::FarPtr(cs_, offset); }
  pc::FarPtr Data(uint16_t offset) const { return pc::FarPtr(ds_, offset); }
  uint16_t EntryOffset() const { return entry_; }
  uint16_t SlotTableOffset() const { return uint16_t(entry_ - 2 * kDisplaySlotCount); }
  pc::FarPtr BannerText() const;   // "$"-terminated
  pc::FarPtr NameText() const;     // NUL-terminated
  pc::FarPtr VersionText() const;  // NUL-terminated

  // The generic template's parameter block (code segment, offset IFOFF).
  pc::FarPtr ParametersAt() const;
  GenericDriverParameters Parameters() const;

  // Display memory geometry: bytes per row in each plane, the rows the row
  // table serves, and the display offset of a row's first byte.
  uint16_t BytesPerRow() const;
  unsigned Rows() const;
  pc::FarPtr RowTable() const;
  uint16_t RowOffset(unsigned y) const;

  // The coordinate model: a logical offset k >= 0 from the clip window's
  // top-left corner to device pixels, and logical points to device pixels.
  int Map(int k) const;
  int DeviceX(int x) const { return state_->originX + Map(x - state_->clipX1); }
  int DeviceY(int y) const { return state_->originY + Map(y - state_->clipY1); }

 private:
  uint16_t cs_;
  uint16_t ds_;
  uint16_t es_;
  uint16_t entry_;
  DriverState* state_;
};

}  // namespace hub::display
