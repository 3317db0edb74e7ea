// The adapter layers' display-memory writers: one operation programs the card
// once, then changes the masked pixels of display bytes.
//
// Planar adapters (generic template, WD90C00, EGA): four bit planes behind the
// A000h window; each byte write reads the display byte (loading the latches)
// and writes the mask, with the graphics controller's function and the
// sequencer's map mask doing the combination. The WD90C00 switches banks at
// row 512. Hercules: one plane of plain memory at B000h in four interleaved
// banks, changed by the CPU itself.
#pragma once
#include <cstdint>

#include "drivers/display/adapters/driver_view.h"
#include "platform/video/adapter.h"

namespace hub::display {

enum class ByteOp : uint8_t {
  Draw,    // combine the drawing pattern: OR, or XOR in the exclusive-or modes
  Clear,   // colour 0 in every plane
  Invert,  // every plane inverted
};

class ByteWriter {
 public:
  ByteWriter(Driver& driver, ByteOp op);
  // Puts the card's rest state back: write mode 0, function OR.
  ~ByteWriter();
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  // One display byte of row y; bytes off the screen are skipped.
  void Write(int byteX, int y, uint8_t mask);
  void Pixel(int x, int y) {
    if (x >= 0) Write(x >> 3, y, uint8_t(0x80 >> (x & 7)));
  }
  // Row y from x1 to x2 (x1 <= x2, both included): a left partial byte, full
  // bytes, a right partial byte; clipped to the screen.
  void Span(int x1, int x2, int y);

 private:
  Driver& driver_;
  ByteOp op_;
  bool hercules_;
  bool banked_;
  bool exclusiveOr_;
  int bytesPerRow_;
  int rows_;
  int maxX_;
  const uint8_t* rowTable_;
  pc::video::AdapterState& adapter_;
  pc::video::Display display_;
};

// Register and window access of the planar adapters for the drawing layers.
namespace planar {

constexpr uint8_t kFunctionReplace = 0x00;
constexpr uint8_t kFunctionAnd = 0x08;
constexpr uint8_t kFunctionOr = 0x10;
constexpr uint8_t kFunctionXor = 0x18;

void Gc(uint8_t index, uint8_t value);
uint8_t GcRead(uint8_t index);
void MapMask(uint8_t planes);
// A byte of the A000h window: reading loads the latches.
uint8_t ReadWindow(uint16_t offset);
void WriteWindow(uint16_t offset, uint8_t value);
// Write mode 0, function OR: the state drawing leaves behind.
void RestState();
// WD90C00: bank 0 shows rows 0-511, bank 1 rows 512-767 at A000h:0000h; the
// bank is set only when the current one does not fit.
void SelectBank(Driver& driver, uint8_t bank);
inline void SelectBankForRow(Driver& driver, int y) { SelectBank(driver, y >= 512 ? 1 : 0); }
// WD90C00: both bank registers directly (4 KB units: 0Ah lower, 09h upper half).
void SetBanks(Driver& driver, uint8_t lower, uint8_t upper);

}  // namespace planar

// I/O port access for the adapter layers.
void OutPort(uint16_t port, uint8_t value);
uint8_t InPort(uint16_t port);

}  // namespace hub::display
