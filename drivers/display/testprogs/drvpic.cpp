// DRVPIC.EXE: loads a display driver image as a dialog program does (its own
// DOS block, magic A55Bh), draws one test picture with every slot family and
// waits for a key, so the runner's script can take a snapshot.
// Tail: the driver's DOS path.
#include <cstring>
#include <initializer_list>
#include <string>

#include "lib/driver_entry_record.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(2048)

using namespace hub::pc;

namespace {

FarPtr gTable;
uint16_t gData = 0;  // the program's data area: variables, texts, bitmaps

uint16_t Slot(unsigned k, std::initializer_list<uint16_t> args) {
  Regs r;
  FarCall(FarPtr(gTable.seg, Peek16(gTable + int(2 * k))), r, args);
  return r.ax;
}

// A NUL-terminated text at offset off of the data area, passed as a character array.
void Text(unsigned slot, uint16_t off, const char* s, std::initializer_list<uint16_t> rest) {
  size_t n = std::strlen(s);
  CopyToReal(FarPtr(gData, off), s, n + 1);
  uint16_t args[8] = {uint16_t(n), gData, off};
  unsigned i = 3;
  for (uint16_t v : rest) args[i++] = v;
  Regs r;
  FarCall(FarPtr(gTable.seg, Peek16(gTable + int(2 * slot))), r, args, i);
}

// A counted text (length byte first) at offset off.
FarPtr Counted(uint16_t off, const char* s) {
  size_t n = std::strlen(s);
  Poke8(FarPtr(gData, off), uint8_t(n));
  CopyToReal(FarPtr(gData, uint16_t(off + 1)), s, n);
  return FarPtr(gData, off);
}

uint16_t Dos(uint16_t ax, uint16_t bx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  dos::Dos(r);
  return r.carry() ? 0 : r.ax;
}

}  // namespace

int HubMain(int, char**) {
  std::string path = dos::TailOf(ProgramPsp());
  path = path.substr(path.find_first_not_of(' '));
  gData = ProgramData().seg;
  // The image's own block, as a dialog program loads it.
  const uint16_t block = Dos(0x4800, 0x800);
  if (!block) return 8;
  if (DosLoadOverlay(path, block, block)) return 2;
  const FarPtr record(gData, 0x0000);
  std::memset(RealAt(record, 16), 0, 16);
  hub::lib::EntryRecordAt(record).magic = hub::lib::kDriverMagicDialog;
  Regs entry;
  FarCall(FarPtr(block, 0), entry, {record.seg, record.off});
  gTable = hub::lib::EntryRecordAt(record).slotTable;

  // OpenGraphics(in-out workSegment, maxScale, in-out status).
  Poke16(FarPtr(gData, 0x10), 0);
  Poke8(FarPtr(gData, 0x12), 0);
  Slot(0, {gData, 0x10, 4, gData, 0x12});
  if (Peek8(FarPtr(gData, 0x12))) return 3;
  Poke16(FarPtr(gData, 0x14), 0);
  Poke16(FarPtr(gData, 0x16), 0);
  Slot(6, {gData, 0x14, gData, 0x16});
  const uint16_t maxX = Peek16(FarPtr(gData, 0x14)), maxY = Peek16(FarPtr(gData, 0x16));
  Slot(10, {1});
  Slot(11, {0, 0, maxX, maxY});
  Slot(12, {0, 0});
  Slot(47, {});

  // Areas: fill, clear, invert, XOR mode.
  Slot(8, {1});
  Slot(44, {10, 10, 60, 40});
  Slot(43, {20, 20, 30, 30});
  Slot(45, {40, 15, 70, 35});
  Slot(48, {});
  Slot(8, {9});
  Slot(44, {50, 30, 90, 50});
  Slot(47, {});
  // Lines: solid, dashed, bus, relative, point list, dot grid.
  Slot(8, {2});
  Slot(28, {100, 10, 220, 60});
  Slot(29, {uint16_t(-40), 30});
  Slot(8, {3});
  Slot(23, {100, 100, 220, 100});
  Slot(8, {4});
  Slot(19, {100, 110, 220, 140});
  Slot(8, {5});
  const uint16_t pts = 0x100;
  const int16_t list[] = {240, 10, 2, 0, 4, 0, 0, 4, 6, 6};
  CopyToReal(FarPtr(gData, pts), list, sizeof list);
  Slot(27, {5, gData, pts});
  Slot(11, {240, 30, 300, 70});
  Slot(25, {10});
  Slot(11, {0, 0, maxX, maxY});
  // Ovals, arcs, wide lines.
  Slot(8, {6});
  Slot(21, {350, 50, 30, 20, 0});
  Slot(8, {7});
  Slot(21, {420, 50, 20, 20, 1});
  Slot(8, {10});
  Slot(17, {500, 50, 540, 50, 500, 10, 30, 5});
  Slot(8, {11});
  Slot(41, {20, 200, 120, 230, 7, 0});
  Slot(41, {20, 250, 120, 280, 7, 1});
  Slot(41, {20, 300, 120, 330, 7, 2});
  // Text: bitmap font, sized stroke text, counted text.
  Slot(8, {15});
  Text(33, 0x200, "HUB 0123 abc", {200, 200});
  Slot(8, {14});
  Text(35, 0x240, "AB", {200, 230, 3});
  FarPtr counted = Counted(0x280, "Counted");
  Slot(37, {counted.seg, counted.off, 200, 280});
  FarPtr sized = Counted(0x2A0, "xy");
  Slot(39, {sized.seg, sized.off, 300, 280, 2});
  // Bitmaps in each orientation.
  Slot(8, {13});
  const uint8_t bits[8] = {0xF0, 0x80, 0x80, 0xE0, 0x80, 0x80, 0x80, 0x00};
  CopyToReal(FarPtr(gData, 0x300), bits, sizeof bits);
  for (uint16_t o = 0; o < 8; ++o) {
    Slot(30, {uint16_t(20 + 16 * o), 350});
    Slot(32, {gData, 0x300, 8, 1, 0, 0, 7, 7, o});
  }
  // Saved area: paint over an area and put it back.
  Slot(49, {10, 10, 60, 40});
  Slot(8, {12});
  Slot(44, {10, 10, 60, 40});
  Slot(50, {});
  // Pointer: the arrow sprite.
  Slot(14, {0, 0});
  Slot(13, {1, 300, 340});

  Regs key;
  key.ax = 0x0000;
  Int(0x16, key);
  Slot(1, {});
  return 0;
}
