/*
 * Finds what a loaded driver image holds, starting from its code segment alone. The constructor
 * follows the jump in the header to the entry point, checks the gate there and reads the data and
 * entry segments beside it; the other methods build on these. Generic images keep names and
 * geometry in header words and a parameter block, while the other layers use fixed values or
 * offsets. The state pointer leads into the machine's memory and is not owned.
 */
#include "drivers/display/adapters/driver_view.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/fault.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::display {

using pc::FarPtr;
using pc::Peek16;

Driver::Driver(uint16_t codeSegment) : cs_(codeSegment) {
  uint16_t gate = 0;
  // A near jump is three bytes long and its displacement counts from the next instruction, so
  // 0x0200 leads to 0x0203.
  entry_ = uint16_t(3 + Peek16(FarPtr(cs_, kHeaderJump + 1)));
  if (pc::Peek8(FarPtr(cs_, kHeaderJump)) != 0xE9 || !pc::IsGateAt(FarPtr(cs_, entry_), &gate) ||
      gate != pc::kGateDriverEntry)
    pc::Fault("no display driver image at segment " + pc::Hex4(cs_));
  ds_ = Peek16(FarPtr(cs_, uint16_t(entry_ + kEntryDataSegmentWord)));
  es_ = Peek16(FarPtr(cs_, uint16_t(entry_ + kEntryEntrySegmentWord)));
  state_ = reinterpret_cast<DriverState*>(pc::RealAt(FarPtr(ds_, kStateOffset), sizeof(DriverState)));
}

FarPtr Driver::BannerText() const { return Code(generic() ? kTemplateBannerOffset : kDriverBannerOffset); }

FarPtr Driver::NameText() const {
  if (generic()) return FarPtr(Peek16(Code(kHeaderDnSeg)), Peek16(Code(kHeaderDnOff)));
  return FarPtr(Peek16(Code(kHeaderNameSegment)), Peek16(Code(kHeaderNameOffset)));
}

FarPtr Driver::VersionText() const {
  const FarPtr name = NameText();
  if (generic()) return name + kTemplateNameField;
  // The version follows the name's terminating NUL: after a name of 3 characters it starts at
  // offset 4.
  return name + int(pc::PeekString(name, kEntrySegmentBytes).size() + 1);
}

FarPtr Driver::ParametersAt() const { return Code(Peek16(Code(kHeaderIfOff))); }

GenericDriverParameters Driver::Parameters() const {
  GenericDriverParameters p;
  std::memcpy(&p, pc::RealAt(ParametersAt(), sizeof p), sizeof p);
  return p;
}

uint16_t Driver::BytesPerRow() const {
  switch (layer()) {
    case Layer::Generic: return Peek16(ParametersAt() + int(offsetof(GenericDriverParameters, bytesPer)));
    case Layer::Wd90c00: return 128;
    case Layer::Ega: return 80;
    case Layer::Hercules: return 90;
  }
  return 0;
}

unsigned Driver::Rows() const {
  const unsigned screen = unsigned(state_->maxY) + 1;
  if (!generic()) return screen;
  const unsigned rows = Peek16(ParametersAt() + int(offsetof(GenericDriverParameters, rows)));
  // The smallest of the three limits keeps row lookups inside the table even if maxY is larger.
  return std::min({screen, rows, unsigned(kTemplateRowEntries)});
}

FarPtr Driver::RowTable() const {
  if (generic()) return FarPtr(Peek16(Code(kHeaderMxSeg)), 0);
  return Data(kRowTableOffset);
}

uint16_t Driver::RowOffset(unsigned y) const { return Peek16(RowTable() + int(2 * y)); }

int Driver::Map(int k) const {
  const DriverState& s = *state_;
  if (s.scale <= 1 || k < 0) return k;
  // The table only stores quotients: at scale 4, k = 10 gives 2 here and by the division below,
  // which serves offsets past the table's end.
  if (s.tableSegment && k < s.tableEntries) return Peek16(FarPtr(s.tableSegment, uint16_t(2 * k)));
  return k / s.scale;
}

}  // namespace hub::display
