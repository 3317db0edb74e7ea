#include "launcher/testing/test_driver_rig.h"

#include <cstring>

#include "lib/driver_entry_record.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::launcher::testing {

using pc::FarPtr;
using pc::GateCall;

namespace {

void Trace(uint16_t cs, const std::string& line) {
  const FarPtr count(cs, kTraceCountOffset);
  const uint16_t used = pc::Peek16(count);
  if (used + line.size() + 1 > kTraceSize) return;
  pc::CopyToReal(FarPtr(cs, uint16_t(kTraceOffset + used)), line.data(), line.size());
  pc::Poke8(FarPtr(cs, uint16_t(kTraceOffset + used + line.size())), '\n');
  pc::Poke16(count, uint16_t(used + line.size() + 1));
}

// A trace line: the letter of the call and n of its arguments as signed numbers.
std::string TraceLine(const char* letter, const GateCall& c, unsigned first, unsigned n) {
  std::string s = letter;
  for (unsigned i = 0; i < n; ++i) s.append(" ").append(std::to_string(int16_t(c.Arg(first + i))));
  return s;
}

void EntryGate(GateCall& c) {
  lib::DriverEntryRecord& record = lib::EntryRecordAt(c.FarArg(0));
  if (record.magic == lib::kDriverMagicQuiet || record.magic == lib::kDriverMagicDialog) {
    record.colourCount = kTestDriverColours;
  }
  record.kind = lib::kDriverKindDisplay;
  record.slotTable = FarPtr(c.cs, kSlotTableOffset);
  pc::Poke16(FarPtr(c.cs, kTraceCountOffset), 0);
  c.regs.ax = uint16_t(kTestDriverImageSize / 16 + 2);
  c.RetAll();
}

void GetScreenSizeGate(GateCall& c) {
  pc::Poke16(c.FarArg(0), uint16_t(kScreenMaxX));
  pc::Poke16(c.FarArg(2), uint16_t(kScreenMaxY));
  Trace(c.cs, "S");
  c.RetAll();
}

void SetColorGate(GateCall& c) {
  Trace(c.cs, TraceLine("K", c, 0, 1));
  c.RetAll();
}

void DrawLineGate(GateCall& c) {
  Trace(c.cs, TraceLine("L", c, 0, 4));
  c.RetAll();
}

void DrawCountedTextGate(GateCall& c) {
  const FarPtr text = c.FarArg(0);
  const uint8_t n = pc::Peek8(text);
  std::string chars(n, ' ');
  pc::CopyFromReal(chars.data(), text + 1, n);
  Trace(c.cs, TraceLine("T", c, 2, 2) + " " + chars);
  c.RetAll();
}

void ClearRectangleGate(GateCall& c) {
  Trace(c.cs, TraceLine("C", c, 0, 4));
  c.RetAll();
}

}  // namespace

HUB_GATE(kGateTestDriverEntry, EntryGate)
HUB_GATE(kGateTestGetScreenSize, GetScreenSizeGate)
HUB_GATE(kGateTestSetColor, SetColorGate)
HUB_GATE(kGateTestDrawLine, DrawLineGate)
HUB_GATE(kGateTestDrawCountedText, DrawCountedTextGate)
HUB_GATE(kGateTestClearRectangle, ClearRectangleGate)

std::string ReadTrace(uint16_t codeSegment) {
  const uint16_t n = pc::Peek16(FarPtr(codeSegment, kTraceCountOffset));
  std::string s(n, ' ');
  pc::CopyFromReal(s.data(), FarPtr(codeSegment, kTraceOffset), n);
  return s;
}

}  // namespace hub::launcher::testing
