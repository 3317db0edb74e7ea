// A booted test machine with one printer formatter image loaded into a DOS
// block and its entry called, for the formatter tests.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "drivers/printer/image/formatter_layout.h"
#include "lib/driver_entry_record.h"
#include "platform/machine/farptr.h"
#include "platform/machine/regs.h"
#include "platform/testing/machine_rig.h"

namespace hub::printer::testing {

class FormatterRig {
 public:
  // Boots a machine, writes the formatter files to C:\DRV, loads
  // C:\DRV\<image> into a block of 800h paragraphs and calls its entry.
  explicit FormatterRig(const std::string& image, uint16_t magic = lib::kDriverMagicQuiet);

  pc::testing::TestMachine& machine() { return machine_; }
  uint16_t loadSegment() const { return loadSegment_; }
  uint16_t paragraphs() const { return paragraphs_; }  // the entry's result
  pc::FarPtr record() const { return record_; }
  FormatterState& state() const;

  // Far call of slot k through the reported slot table; the stack check of
  // the far call makes sure the slot removed exactly its arguments.
  pc::Regs Slot(unsigned k, std::initializer_list<uint16_t> args = {});

  // OpenGraphics(minBytes): AX and the status; the buffer variable's value.
  struct Opened {
    uint16_t ax;
    uint8_t status;
    pc::FarPtr buffer;
  };
  Opened OpenGraphics(uint16_t minBytes);

  // OpenGraphics for a band of `rows` rows, SetRasterBand, SetClipWindow and
  // a cleared buffer; the band window is (x1, y1)-(x2, y2).
  void Band(uint8_t orientation, uint16_t bytesPerRow, int x1, int y1, int x2, int y2,
            pc::FarPtr work = pc::FarPtr(0, 0));
  void Window(int x1, int y1, int x2, int y2) {
    Slot(11, {uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2)});
  }
  void Colour(uint16_t c) { Slot(8, {c}); }
  void Call4(unsigned slot, int a, int b, int c, int d) {
    Slot(slot, {uint16_t(a), uint16_t(b), uint16_t(c), uint16_t(d)});
  }

  // The band buffer: its bytes, and the set pixels as rows of '#' and '.'
  // (bytesPerRow x 8 columns, `rows` rows).
  pc::FarPtr buffer() const { return pc::FarPtr(state().bufferSegment, 0); }
  std::vector<std::string> Rows(int rows) const;
  // The set pixels as (column, row) pairs over the first `rows` rows.
  std::vector<std::pair<int, int>> Set(int rows) const;

  // A far address in a scratch block of the rig's own (4 KB, at offset off).
  pc::FarPtr Scratch(uint16_t off) const { return pc::FarPtr(scratch_, off); }

 private:
  pc::testing::TestMachine machine_;
  uint16_t loadSegment_ = 0;
  uint16_t paragraphs_ = 0;
  uint16_t vars_ = 0;     // entry record at 0, buffer variable at 10h, status at 14h
  uint16_t scratch_ = 0;  // 4 KB for the tests' texts and bitmaps
  pc::FarPtr record_;
};

}  // namespace hub::printer::testing
