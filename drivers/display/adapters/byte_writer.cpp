/*
 * Turns pixel masks into changes of display memory. The constructor programs the graphics
 * controller and the map mask for one operation, Write then changes single bytes, and the
 * destructor puts the rest state back, so on planar cards nothing else may reprogram those
 * registers while a writer lives. Span reduces its row to calls of Write, which holds the bounds
 * check and the row lookup. The current WD90C00 bank is kept in the driver's state and so outlives
 * the single writer.
 */
#include "drivers/display/adapters/byte_writer.h"

#include <algorithm>

#include "platform/machine/memory.h"
#include "platform/video/machine_video.h"

namespace hub::display {

namespace video = pc::video;

namespace {

constexpr uint32_t kHerculesMemory = 0xB0000;
constexpr uint16_t kGcPort = 0x3CE;
constexpr uint16_t kSeqPort = 0x3C4;
constexpr uint8_t kWdSecondBank = 0x10;  // 64 KB in 4 KB units

}  // namespace

void OutPort(uint16_t port, uint8_t value) {
  video::Display d = video::MachineDisplay();
  video::OutPort(video::MachineAdapter(), d, port, value);
}

uint8_t InPort(uint16_t port) {
  video::Display d = video::MachineDisplay();
  return video::InPort(video::MachineAdapter(), d, port);
}

namespace planar {

// The index port picks the register that the data port then reaches, so the two writes belong
// together in this order.
void Gc(uint8_t index, uint8_t value) {
  OutPort(kGcPort, index);
  OutPort(kGcPort + 1, value);
}

uint8_t GcRead(uint8_t index) {
  OutPort(kGcPort, index);
  return InPort(kGcPort + 1);
}

void MapMask(uint8_t planes) {
  OutPort(kSeqPort, video::kSeqMapMask);
  OutPort(kSeqPort + 1, planes);
}

uint8_t ReadWindow(uint16_t offset) {
  video::Display d = video::MachineDisplay();
  return video::ReadVideo(video::MachineAdapter(), d, video::kWindowBase + offset);
}

void WriteWindow(uint16_t offset, uint8_t value) {
  video::Display d = video::MachineDisplay();
  video::WriteVideo(video::MachineAdapter(), d, video::kWindowBase + offset, value);
}

void RestState() {
  Gc(video::kGcDataRotate, kFunctionOr);
  Gc(video::kGcMode, 0);
}

void SetBanks(Driver& driver, uint8_t lower, uint8_t upper) {
  if (driver.layer() != Layer::Wd90c00) return;
  Gc(video::kGcBankB, lower);
  Gc(video::kGcBankA, upper);
  DriverState& s = driver.state();
  // Only the pairs that SelectBank sets are recorded as a bank: lower 0 with upper 0 is bank 0,
  // lower 0x10 with upper 0 is bank 1. Any other pair is stored as kNoBank, so that the next
  // SelectBank programs the registers again.
  s.bank = upper != 0 ? kNoBank : lower == 0 ? 0 : lower == kWdSecondBank ? 1 : kNoBank;
}

void SelectBank(Driver& driver, uint8_t bank) {
  if (driver.layer() != Layer::Wd90c00 || driver.state().bank == bank) return;
  SetBanks(driver, bank == 1 ? kWdSecondBank : 0, 0);
}

}  // namespace planar

ByteWriter::ByteWriter(Driver& driver, ByteOp op)
    : driver_(driver),
      op_(op),
      hercules_(driver.layer() == Layer::Hercules),
      banked_(driver.layer() == Layer::Wd90c00),
      exclusiveOr_(driver.state().combine == kCombineXor),
      bytesPerRow_(driver.BytesPerRow()),
      rows_(int(driver.Rows())),
      maxX_(driver.state().maxX),
      rowTable_(pc::RealAt(driver.RowTable(), size_t(2) * driver.Rows())),
      adapter_(video::MachineAdapter()),
      display_(video::MachineDisplay()) {
  if (hercules_) return;
  const uint8_t function = op == ByteOp::Clear    ? planar::kFunctionAnd
                           : op == ByteOp::Invert ? planar::kFunctionXor
                           : exclusiveOr_         ? planar::kFunctionXor
                                                  : planar::kFunctionOr;
  planar::Gc(video::kGcMode, 0);
  planar::Gc(video::kGcEnableSetReset, 0);
  // The pixel mask travels in the data byte, so the bit mask register lets all eight bits through.
  planar::Gc(video::kGcBitMask, 0xFF);
  planar::Gc(video::kGcDataRotate, function);
  planar::MapMask(op == ByteOp::Draw ? uint8_t(driver.state().pattern & 0x0F) : 0x0F);
}

ByteWriter::~ByteWriter() {
  if (!hercules_) planar::RestState();
}

void ByteWriter::Write(int byteX, int y, uint8_t mask) {
  if (y < 0 || y >= rows_ || byteX < 0 || byteX >= bytesPerRow_) return;
  // Row entries are stored low byte first: the bytes 0x80, 0x02 with byteX 3 give offset 0x0283.
  const uint16_t offset = uint16_t(rowTable_[2 * y] + (rowTable_[2 * y + 1] << 8) + byteX);
  if (hercules_) {
    uint8_t& b = display_.real[kHerculesMemory + offset];
    switch (op_) {
      case ByteOp::Draw: b = exclusiveOr_ ? uint8_t(b ^ mask) : uint8_t(b | mask); break;
      case ByteOp::Clear: b = uint8_t(b & ~mask); break;
      case ByteOp::Invert: b = uint8_t(b ^ mask); break;
    }
    return;
  }
  if (banked_) planar::SelectBankForRow(driver_, y);
  // The value read is dropped. Without the read, the function would combine the written byte with
  // latches left from another address.
  video::ReadVideo(adapter_, display_, video::kWindowBase + offset);
  // Under AND a 0 bit clears a pixel, so Clear writes the mask inverted: 0x80 goes out as 0x7F.
  video::WriteVideo(adapter_, display_, video::kWindowBase + offset, op_ == ByteOp::Clear ? uint8_t(~mask) : mask);
}

void ByteWriter::Span(int x1, int x2, int y) {
  x1 = std::max(x1, 0);
  x2 = std::min(x2, maxX_);
  if (x1 > x2) return;
  const int first = x1 >> 3, last = x2 >> 3;
  // Pixels 3 to 12 give left 0x1F in byte 0 and right 0xF8 in byte 1; pixels 2 to 5 share one
  // byte, where 0x3F & 0xFC leaves 0x3C.
  const uint8_t left = uint8_t(0xFF >> (x1 & 7));
  const uint8_t right = uint8_t(0xFF << (7 - (x2 & 7)));
  if (first == last) {
    Write(first, y, uint8_t(left & right));
    return;
  }
  Write(first, y, left);
  for (int b = first + 1; b < last; ++b) Write(b, y, 0xFF);
  Write(last, y, right);
}

}  // namespace hub::display
