// The entry of every display driver image: far-called at load segment:0000
// (through the near jump) with the far address of a DriverEntryRecord.
#include <algorithm>

#include "drivers/display/draw/draw_core.h"
#include "lib/driver_entry_record.h"
#include "platform/runtime/dos_calls.h"

namespace hub::display {
namespace {

using pc::FarPtr;

void DriverEntryGate(pc::GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  lib::DriverEntryRecord& record = lib::EntryRecordAt(c.FarArg(0));
  uint32_t dataBytes = pc::Peek16(FarPtr(d.entrySegment(), offsetof(EntryData, dataBytes)));
  if (d.generic()) {
    // The template's screen comes from its parameter block.
    const GenericDriverParameters p = d.Parameters();
    s.maxX = uint16_t(p.columns - 1);
    s.maxY = uint16_t(p.rows - 1);
    s.deviceSize = std::max(p.columns, p.rows);
    dataBytes += 2u * p.rows;
  }
  const uint16_t magic = record.magic;
  if (magic == lib::kDriverMagicQuiet || magic == lib::kDriverMagicDialog) record.colourCount = s.colourCount;
  const uint32_t paragraphs =
      std::min<uint32_t>(uint16_t(d.dataSegment() - d.codeSegment()) + dataBytes / 16 + 2, 0xFFFF);
  if (magic != lib::kDriverMagicQuiet) {
    pc::DosResize(d.codeSegment(), uint16_t(paragraphs));  // a failure is ignored
    pc::DosPrint(d.BannerText());
  }
  record.kind = lib::kDriverKindDisplay;
  record.slotTable = FarPtr(d.codeSegment(), d.SlotTableOffset());
  c.regs.ax = uint16_t(paragraphs);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverEntry, DriverEntryGate)

}  // namespace
}  // namespace hub::display
