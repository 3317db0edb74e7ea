/*
 * Reaches a formatter's state inside its own segment and turns drawing points into bits of the
 * band buffer. The Formatter constructor checks the image before anything else uses it. PlotBand
 * then clips a point to the window, turns and scales it, and BandByte finds its byte or refuses
 * it. The window and buffer come from the shared state, so both must be set up before drawing
 * shows.
 */
#include "drivers/printer/slots/formatter_view.h"

#include <cstdio>
#include <cstdlib>

#include "drivers/display/image/image_layout.h"
#include "platform/machine/memory.h"

namespace hub::printer {

Formatter::Formatter(uint16_t codeSegment) : cs_(codeSegment) {
  state_ = reinterpret_cast<FormatterState*>(pc::RealAt(At(kFormatterStateOffset), sizeof(FormatterState)));
  const uint8_t k = uint8_t(state_->kind);
  if (pc::Peek8(At(0)) != 0xE9 || (k != uint8_t(FormatterKind::General) && k != uint8_t(FormatterKind::Plotting))) {
    std::fprintf(stderr, "no printer formatter image at segment %04X\n", codeSegment);
    std::exit(255);
  }
}

uint16_t Formatter::SlotTableOffset() const {
  // The entry follows the table directly, so the jump's target less two bytes per slot is the
  // table's start.
  const uint16_t entry = uint16_t(3 + pc::Peek16(At(1)));
  return uint16_t(entry - 2 * kFormatterSlotCount);
}

pc::FarPtr Formatter::NameText() const {
  return At(kind() == FormatterKind::General ? kNameOffsetGeneral : kNameOffsetPlotting);
}

pc::FarPtr Formatter::BannerText() const { return At(kFormatterBannerOffset); }

uint8_t* BandByte(const Formatter& f, uint32_t column, uint32_t row) {
  const FormatterState& s = f.state();
  if (s.bufferSegment == 0 || column >= 8u * s.bytesPerRow) return nullptr;
  const uint32_t at = row * s.bytesPerRow + column / 8;
  if (at >= s.bufferBytes) return nullptr;
  return pc::RealAt(pc::FarPtr(s.bufferSegment, 0).linear() + at, 1);
}

void PlotBand(Formatter& f, int x, int y, Ink ink) {
  const FormatterState& s = f.state();
  if (x > s.x2 || x < s.x1 || y > s.y2 || y < s.y1) return;
  uint32_t column, row;
  if (s.orientation == 0) {
    column = uint32_t(x - s.x1);
    row = uint32_t(y - s.y1);
  } else {
    // Clipping came first, so neither difference is negative.
    column = uint32_t(s.y2 - y);
    row = uint32_t(x - s.x1);
  }
  if (s.kind == FormatterKind::Plotting) {
    column = uint32_t(uint64_t(column) * s.xPerMille / 1000);
    row = uint32_t(uint64_t(row) * s.yPerMille / 1000);
  }
  uint8_t* b = BandByte(f, column, row);
  if (!b) return;
  // The leftmost pixel is the highest bit: column 10 is bit 20h of byte 1.
  const uint8_t bit = uint8_t(0x80 >> (column & 7));
  if (ink == Ink::Set)
    *b = uint8_t(*b | bit);
  else
    *b = uint8_t(*b & ~bit);
}

}  // namespace hub::printer
