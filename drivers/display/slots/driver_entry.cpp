// The entry of every display driver image: far-called at load segment:0000
// (through the near jump) with the far address of a DriverEntryRecord.
#include <algorithm>

#include "drivers/display/draw/draw_core.h"
#include "platform/dos/dos_kernel.h"

namespace hub::display {
namespace {

using pc::FarPtr;
using pc::Regs;

void DriverEntryGate(pc::GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  const FarPtr record = c.FarArg(0);
  uint32_t dataBytes = pc::Peek16(FarPtr(d.entrySegment(), offsetof(EntryData, dataBytes)));
  if (d.generic()) {
    // The template's screen comes from its parameter block.
    const GenericDriverParameters p = d.Parameters();
    s.maxX = uint16_t(p.columns - 1);
    s.maxY = uint16_t(p.rows - 1);
    s.deviceSize = std::max(p.columns, p.rows);
    dataBytes += 2u * p.rows;
  }
  const uint16_t magic = pc::Peek16(record + kRecordMagic);
  if (magic == kMagicQuiet || magic == kMagicDialog) pc::Poke16(record + kRecordColourCount, s.colourCount);
  const uint32_t paragraphs =
      std::min<uint32_t>(uint16_t(d.dataSegment() - d.codeSegment()) + dataBytes / 16 + 2, 0xFFFF);
  if (magic != kMagicQuiet) {
    Regs r;
    r.ax = 0x4A00;
    r.es = d.codeSegment();
    r.bx = uint16_t(paragraphs);
    pc::dos::Dos(r);  // a failure is ignored
    const FarPtr banner = d.BannerText();
    Regs p;
    p.ax = 0x0900;
    p.ds = banner.seg;
    p.dx = banner.off;
    pc::dos::Dos(p);
  }
  pc::Poke16(record + kRecordKind, kKindDisplayDriver);
  pc::Poke16(record + kRecordTableOffset, d.SlotTableOffset());
  pc::Poke16(record + kRecordTableSegment, d.codeSegment());
  c.regs.ax = uint16_t(paragraphs);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverEntry, DriverEntryGate)

}  // namespace
}  // namespace hub::display
