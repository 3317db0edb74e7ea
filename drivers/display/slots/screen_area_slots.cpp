// The saved screen area (one at a time) and the readout of screen rows into
// the work buffer. Both take device pixels and rows.
#include <algorithm>

#include "drivers/display/adapters/screen_store.h"
#include "drivers/display/draw/draw_core.h"

namespace hub::display {
namespace {

using pc::FarPtr;
using pc::GateCall;

constexpr unsigned kWorkBufferBytes = 0x4000;

// SaveScreenArea(x1, y1, x2, y2): whole bytes from x1 rounded down to a
// multiple of 8; the part off the screen is left out. A second save replaces
// the first.
void SaveScreenAreaGate(GateCall& c) {
  Driver d(c.cs);
  DriverState& s = d.state();
  const int x1 = std::max(0, int16_t(c.Arg(0)) & ~7), y1 = std::max(0, int(int16_t(c.Arg(1))));
  const int x2 = std::min(int(int16_t(c.Arg(2))), int(s.maxX)), y2 = std::min(int(int16_t(c.Arg(3))), int(s.maxY));
  s.areaSaved = 0;
  if (x1 <= x2 && y1 <= y2) SaveArea(d, x1 >> 3, y1, (x2 - x1) / 8 + 1, y2 - y1 + 1);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverSaveScreenArea, SaveScreenAreaGate)

void RestoreScreenAreaGate(GateCall& c) {
  Driver d(c.cs);
  RestoreArea(d);
  c.RetAll();
}
HUB_GATE(pc::kGateDriverRestoreScreenArea, RestoreScreenAreaGate)

// ReadScreenRows(firstRow, rowCount, in-out info): info := the work buffer's
// far address and the bytes per display row; the rows as one bit per pixel
// from the start of the work buffer, cut at the last screen row and at the
// buffer's end.
void ReadScreenRowsGate(GateCall& c) {
  Driver d(c.cs);
  const DriverState& s = d.state();
  const unsigned first = c.Arg(0), bytes = d.BytesPerRow();
  unsigned count = c.Arg(1);
  const FarPtr info = c.FarArg(2);
  pc::Poke16(info, s.workOffset);
  pc::Poke16(info + 2, s.workSegment);
  pc::Poke16(info + 4, uint16_t(bytes));
  c.RetAll();
  if (!s.workSegment || !bytes) return;
  const FarPtr work(s.workSegment, s.workOffset);
  std::fill_n(pc::RealAt(work, kWorkBufferBytes), std::min(count * bytes, kWorkBufferBytes), uint8_t(0));
  count = std::min(count, kWorkBufferBytes / bytes);
  count = first > s.maxY ? 0 : std::min(count, s.maxY - first + 1);
  ReadRows(d, first, count, work);
}
HUB_GATE(pc::kGateDriverReadScreenRows, ReadScreenRowsGate)

}  // namespace
}  // namespace hub::display
