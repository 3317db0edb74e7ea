// DRVPIC.EXE: loads a display driver image as a dialog program does (its own
// DOS block, magic A55Bh), draws one test picture with every slot family and
// waits for a key, so the runner's script can take a snapshot.
// Tail: the driver's DOS path.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "drivers/display/testing/scene_file.h"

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

// The scenes of the picture: every slot family once.
constexpr char kSceneBeforeGrid[] = R"(
; areas: fill, clear, invert, XOR mode
8 1
44 10 10 60 40
43 20 20 30 30
45 40 15 70 35
48
8 9
44 50 30 90 50
47
; lines: solid, relative, dashed, bus, point list, dot grid
8 2
28 100 10 220 60
29 -40 30
8 3
23 100 100 220 100
8 4
19 100 110 220 140
8 5
27 5 {F0 00 0A 00 02 00 00 00 04 00 00 00 00 00 04 00 06 00 06 00}
11 240 30 300 70
25 10
)";
constexpr char kSceneAfterGrid[] = R"(
; ovals, arcs, wide lines
8 6
21 350 50 30 20 0
8 7
21 420 50 20 20 1
8 10
17 500 50 540 50 500 10 30 5
8 11
41 20 200 120 230 7 0
41 20 250 120 280 7 1
41 20 300 120 330 7 2
; text: bitmap font, sized stroke text, counted text, sized counted text
8 15
33 "HUB 0123 abc" 200 200
8 14
35 "AB" 200 230 3
37 #"Counted" 200 280
39 #"xy" 300 280 2
; bitmaps in each orientation
8 13
30 20 350
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 0
30 36 350
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 1
30 52 350
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 2
30 68 350
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 3
30 84 350
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 4
30 100 350
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 5
30 116 350
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 6
30 132 350
32 {F0 80 80 E0 80 80 80 00} 8 1 0 0 7 7 7
; saved area: paint over an area and put it back
49 10 10 60 40
8 12
44 10 10 60 40
50
; pointer: the arrow sprite
14 0 0
13 1 300 340
)";

// Replays a scene through the driver's slot table, its texts and bytes in
// the data area from 100h.
bool Replay(const char* text) {
  hub::display::testing::Scene scene;
  std::string error;
  if (!hub::display::testing::ParseScene(text, &scene, &error)) return false;
  return hub::display::testing::ReplayScene(scene, FarPtr(gData, 0x100), 0x600,
                                            [](unsigned k, const std::vector<uint16_t>& words) {
                                              Regs r;
                                              FarCall(FarPtr(gTable.seg, Peek16(gTable + int(2 * k))), r,
                                                      words.data(), unsigned(words.size()));
                                            });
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

  // The picture, in two scenes around the clip window the dot grid narrows.
  if (!Replay(kSceneBeforeGrid)) return 4;
  Slot(11, {0, 0, maxX, maxY});
  if (!Replay(kSceneAfterGrid)) return 4;

  Regs key;
  key.ax = 0x0000;
  Int(0x16, key);
  Slot(1, {});
  return 0;
}
