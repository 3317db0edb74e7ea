/*
 * Loads a printer formatter image into an emulated DOS machine and drives it through far calls, as
 * a real caller would. The constructor must finish the entry call first, because that call
 * supplies the slot table which Slot() reads from the entry record. Band() then prepares and
 * clears a buffer, tests draw through slots, and Rows() and Set() read the pixels back from
 * machine memory.
 */
#include "drivers/printer/testing/formatter_rig.h"

#include <cstring>
#include <stdexcept>

#include "drivers/printer/image/formatter_builder.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::printer::testing {

using pc::FarPtr;
using pc::Regs;

namespace {

// Returns 0 when DOS reports an error, so the constructor can test all three blocks at once.
uint16_t Allocate(uint16_t paragraphs) {
  uint16_t segment = 0;
  return pc::DosAllocate(paragraphs, &segment) ? 0 : segment;
}

}  // namespace

FormatterRig::FormatterRig(const std::string& image, uint16_t magic) {
  for (const display::NamedImage& i : BuildFormatterImages())
    machine_.WriteFile("DRV/" + i.fileName, std::string(i.bytes.begin(), i.bytes.end()));
  // Two paragraphs are 32 bytes, enough for the entry record and the variables at 10h and 14h.
  vars_ = Allocate(2);
  scratch_ = Allocate(0x100);
  loadSegment_ = Allocate(0x800);
  if (!vars_ || !scratch_ || !loadSegment_) throw std::runtime_error("no memory for the formatter");
  std::memset(pc::RealAt(FarPtr(vars_, 0), 32), 0, 32);
  std::memset(pc::RealAt(FarPtr(scratch_, 0), 0x1000), 0, 0x1000);
  record_ = FarPtr(vars_, 0);
  // Set after the block is zeroed and before the entry call, which receives this record's address.
  lib::EntryRecordAt(record_).magic = magic;
  if (const uint16_t err = pc::DosLoadOverlay("C:\\DRV\\" + image, loadSegment_, loadSegment_))
    throw std::runtime_error("loading " + image + " failed with " + std::to_string(err));
  Regs entry;
  // Far pointers are passed as segment, then offset; Slot() callers must keep the same order.
  pc::FarCall(FarPtr(loadSegment_, 0), entry, {record_.seg, record_.off});
  paragraphs_ = entry.ax;
}

FormatterState& FormatterRig::state() const {
  // Refers to the live state inside the loaded image, so changes made by a slot show up at once.
  return *reinterpret_cast<FormatterState*>(
      pc::RealAt(FarPtr(loadSegment_, kFormatterStateOffset), sizeof(FormatterState)));
}

Regs FormatterRig::Slot(unsigned k, std::initializer_list<uint16_t> args) {
  const FarPtr t = lib::EntryRecordAt(record_).slotTable;
  Regs r;
  // The table holds 16-bit offsets within its own segment, two bytes a slot: slot 17 is read at
  // offset 34.
  pc::FarCall(FarPtr(t.seg, pc::Peek16(t + int(2 * k))), r, args);
  return r;
}

FormatterRig::Opened FormatterRig::OpenGraphics(uint16_t minBytes) {
  // The variables are filled with marker values first, so a slot that fails to write its results
  // does not pass for one returning zeros.
  pc::Poke16(FarPtr(vars_, 0x10), 0xFFFF);
  pc::Poke16(FarPtr(vars_, 0x12), 0xFFFF);
  pc::Poke8(FarPtr(vars_, 0x14), 0xEE);
  const Regs r = Slot(0, {vars_, 0x10, minBytes, vars_, 0x14});
  return {r.ax, pc::Peek8(FarPtr(vars_, 0x14)), FarPtr(pc::Peek16(FarPtr(vars_, 0x12)), pc::Peek16(FarPtr(vars_, 0x10)))};
}

void FormatterRig::Band(uint8_t orientation, uint16_t bytesPerRow, int x1, int y1, int x2, int y2, FarPtr work) {
  // Opens a buffer only if there is none, so a test can call OpenGraphics first to choose a
  // smaller size.
  if (!state().bufferSegment) OpenGraphics(20000);
  Slot(52, {orientation, bytesPerRow, work.seg, work.off});
  Window(x1, y1, x2, y2);
  std::memset(pc::RealAt(buffer(), state().bufferBytes), 0, state().bufferBytes);
}

std::vector<std::string> FormatterRig::Rows(int rows) const {
  const FormatterState& s = state();
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < 8 * s.bytesPerRow; ++c) {
      const uint8_t b = pc::Peek8(FarPtr(s.bufferSegment, uint16_t(r * s.bytesPerRow + c / 8)));
      // The top bit is the leftmost pixel: column 10 is bit 0x20 of the row's second byte.
      line += (b & (0x80 >> (c & 7))) ? '#' : '.';
    }
    out.push_back(line);
  }
  return out;
}

std::vector<std::pair<int, int>> FormatterRig::Set(int rows) const {
  std::vector<std::pair<int, int>> set;
  // Scanning row by row fixes the order of the pairs, which tests rely on when comparing whole
  // lists.
  const std::vector<std::string> lines = Rows(rows);
  for (int r = 0; r < rows; ++r)
    for (size_t c = 0; c < lines[size_t(r)].size(); ++c)
      if (lines[size_t(r)][c] == '#') set.push_back({int(c), r});
  return set;
}

}  // namespace hub::printer::testing
