// The formatters' entry and the slots that set up the band, the same in
// PRNFMT and PLOTFMT: OpenGraphics, CloseGraphics, SetClipWindow and
// SetRasterBand.
#include <cstdint>

#include "drivers/printer/image/formatter_layout.h"
#include "drivers/printer/slots/formatter_view.h"
#include "lib/driver_entry_record.h"
#include "platform/machine/gate_numbers.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::printer {
namespace {

using pc::FarPtr;
using pc::GateCall;

constexpr uint16_t kErrNoMemory = 8;
constexpr uint16_t kMostParagraphs = 0x0FFF;

// Always resizes the block to the image's paragraphs and prints the name line
// and the banner, whatever the magic word; the colour count is left alone.
void FormatterEntryGate(GateCall& c) {
  Formatter f(c.cs);
  lib::DriverEntryRecord& record = lib::EntryRecordAt(c.FarArg(0));
  const uint16_t paragraphs = kFormatterImageBytes / 16 + 2;
  pc::DosResize(f.segment(), paragraphs);  // a failure is ignored
  pc::DosPrint(f.NameText());
  pc::DosPrint(f.BannerText());
  record.kind = lib::kDriverKindFormatter;
  record.slotTable = FarPtr(f.segment(), f.SlotTableOffset());
  c.regs.ax = paragraphs;
  c.RetAll();
}
HUB_GATE(pc::kGateFormatterEntry, FormatterEntryGate)

// OpenGraphics(in-out buffer, minBytes, in-out status): the band buffer, as
// large as DOS gives up to 0FFFh paragraphs and at least minBytes div 16 + 1.
void OpenGraphics(GateCall& c) {
  Formatter f(c.cs);
  FormatterState& s = f.state();
  if (s.kind == FormatterKind::Plotting) s.highlight = 0;
  const FarPtr bufferVar = c.FarArg(0), statusVar = c.FarArg(3);
  const uint32_t needed = uint32_t(c.Arg(2)) / 16 + 1;
  uint16_t status = 0, segment = 0, paragraphs = 0;
  if (needed > kMostParagraphs) {
    status = kErrNoMemory;
  } else {
    uint16_t largest = 0;
    status = pc::DosAllocate(kMostParagraphs, &segment, &largest);
    paragraphs = kMostParagraphs;
    if (status == kErrNoMemory) {
      status = largest >= needed ? pc::DosAllocate(largest, &segment) : kErrNoMemory;
      paragraphs = largest;
    }
  }
  if (status == 0) {
    s.bufferSegment = segment;
    s.bufferBytes = uint16_t(paragraphs * 16);
    pc::Poke16(bufferVar, 0);
    pc::Poke16(bufferVar + 2, segment);
    c.regs.ax = s.bufferBytes;
  } else {
    c.regs.ax = 0;
  }
  pc::Poke8(statusVar, uint8_t(status));
  c.RetAll();
}

void CloseGraphics(GateCall& c) {
  Formatter f(c.cs);
  FormatterState& s = f.state();
  if (s.bufferSegment) pc::DosFree(s.bufferSegment);
  s.bufferSegment = 0;
  s.bufferBytes = 0;
  c.RetAll();
}

void SetClipWindow(GateCall& c) {
  Formatter f(c.cs);
  FormatterState& s = f.state();
  s.x1 = int16_t(c.Arg(0));
  s.y1 = int16_t(c.Arg(1));
  s.x2 = int16_t(c.Arg(2));
  s.y2 = int16_t(c.Arg(3));
  c.RetAll();
}

// SetRasterBand(orientation byte, bytesPerRow, work area); PLOTFMT keeps no
// work area.
void SetRasterBand(GateCall& c) {
  Formatter f(c.cs);
  FormatterState& s = f.state();
  s.orientation = uint8_t(c.Arg(0));
  s.bytesPerRow = c.Arg(1);
  if (s.kind == FormatterKind::General) {
    const FarPtr work = c.FarArg(2);
    s.workSegment = work.seg;
    s.workOffset = work.off;
  }
  c.RetAll();
}

void GeneralOpenGraphics(GateCall& c) { OpenGraphics(c); }
void GeneralCloseGraphics(GateCall& c) { CloseGraphics(c); }
void GeneralSetClipWindow(GateCall& c) { SetClipWindow(c); }
void GeneralSetRasterBand(GateCall& c) { SetRasterBand(c); }
void PlottingOpenGraphics(GateCall& c) { OpenGraphics(c); }
void PlottingCloseGraphics(GateCall& c) { CloseGraphics(c); }
void PlottingSetClipWindow(GateCall& c) { SetClipWindow(c); }
void PlottingSetRasterBand(GateCall& c) { SetRasterBand(c); }
HUB_GATE(pc::kGateGeneralSlot0 + 0, GeneralOpenGraphics)
HUB_GATE(pc::kGateGeneralSlot0 + 1, GeneralCloseGraphics)
HUB_GATE(pc::kGateGeneralSlot0 + 11, GeneralSetClipWindow)
HUB_GATE(pc::kGateGeneralSlot0 + 52, GeneralSetRasterBand)
HUB_GATE(pc::kGatePlottingSlot0 + 0, PlottingOpenGraphics)
HUB_GATE(pc::kGatePlottingSlot0 + 1, PlottingCloseGraphics)
HUB_GATE(pc::kGatePlottingSlot0 + 11, PlottingSetClipWindow)
HUB_GATE(pc::kGatePlottingSlot0 + 52, PlottingSetRasterBand)

}  // namespace
}  // namespace hub::printer
