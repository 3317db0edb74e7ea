// Builds the printer formatter images PRNFMT.DRV and PLOTFMT.DRV: the MZ files
// the image tool writes.
#pragma once
#include <cstdint>
#include <vector>

#include "drivers/display/image/image_builder.h"
#include "drivers/printer/image/formatter_layout.h"

namespace hub::printer {

// The argument bytes slot k (< 57) removes, for the stub of a slot an image
// does not implement.
uint8_t SlotArgBytes(unsigned slot);
// Whether the formatter implements slot k with a gate of its own.
bool Implements(FormatterKind kind, unsigned slot);

// Where the parts of a formatter image lie (offsets in the load image).
struct FormatterOffsets {
  uint16_t name;
  uint16_t stubs;
  uint16_t slotTable;
  uint16_t entry;
  uint16_t firstGate;
};
FormatterOffsets FormatterOffsetsOf(FormatterKind kind);

std::vector<uint8_t> BuildFormatterImage(FormatterKind kind);
// PRNFMT.DRV and PLOTFMT.DRV.
std::vector<display::NamedImage> BuildFormatterImages();

}  // namespace hub::printer
