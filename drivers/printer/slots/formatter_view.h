// A loaded printer formatter image as its native code sees it: everything it
// keeps lies in its one segment, reached from the code segment a gate ran in,
// never from host variables.
#pragma once
#include <cstdint>

#include "drivers/printer/image/formatter_layout.h"
#include "platform/machine/farptr.h"

namespace hub::printer {

class Formatter {
 public:
  // Ends the program with a message when no formatter image lies at codeSegment.
  explicit Formatter(uint16_t codeSegment);

  uint16_t segment() const { return cs_; }
  FormatterState& state() const { return *state_; }
  FormatterKind kind() const { return state_->kind; }
  pc::FarPtr At(uint16_t offset) const { return pc::FarPtr(cs_, offset); }
  uint16_t SlotTableOffset() const;
  pc::FarPtr NameText() const;  // "$"-terminated
  pc::FarPtr BannerText() const;

 private:
  uint16_t cs_;
  FormatterState* state_;
};

// The band window's plot routine, through which every point of a drawing
// reaches the band: nothing outside the window; else the band column and row
// by the orientation (PLOTFMT then scales them by its per-mille factors) and
// the pixel's bit in byte row x bytesPerRow + column div 8 of the band buffer.
// A pixel whose byte would lie outside the buffer OpenGraphics allocated, or
// whose column lies beyond the row, is dropped.
enum class Ink { Set, Clear };
void PlotBand(Formatter& f, int x, int y, Ink ink);

// The byte of band row `row` holding column `column`, or nullptr when it lies
// outside the buffer or the row.
uint8_t* BandByte(const Formatter& f, uint32_t column, uint32_t row);

}  // namespace hub::printer
