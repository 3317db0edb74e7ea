// VIDTEST.EXE: draws a fixed test picture through the adapter, then reads a
// key and a mouse click and marks them, for the runner's end-to-end tests.
// Tail: VGA (mode 12h), WD (mode 5Dh, with a block past the first bank) or HERC.
//   rows 10-19, x 16-47: colour 4 by write mode 0 with set/reset
//   rows 30-39, x 16-47: the same bytes copied through the latches (write mode 1)
//   rows 50-53, x 0-63:  colour = low nibble of the key's scan code
//   8x8 block at the first left click, placed by the motion counters (mickeys): colour 2
//   WD: rows 520-523, x 0-15: colour 9, written through bank register 09h
// Ends with code 0 after one more key.
#include <string>

#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/program.h"
#include "platform/video/machine_video.h"

HUBPC_PROGRAM(1024)

using namespace hub::pc;

namespace {

int gBytesPerRow = 80;
bool gHercules = false;

void Out(uint16_t port, uint8_t v) {
  video::Display d = video::MachineDisplay();
  video::OutPort(video::MachineAdapter(), d, port, v);
}
void Gc(uint8_t index, uint8_t v) {
  Out(0x3CE, index);
  Out(0x3CF, v);
}
uint32_t Address(int x, int y) {
  if (gHercules) return 0xB0000 + 0x2000 * uint32_t(y & 3) + 90 * uint32_t(y >> 2) + uint32_t(x / 8);
  return 0xA0000 + uint32_t(y * gBytesPerRow + x / 8);
}
uint8_t Read(uint32_t lin) {
  if (gHercules) return Peek8(FarPtr(uint16_t(lin >> 4), uint16_t(lin & 15)));
  video::Display d = video::MachineDisplay();
  return video::ReadVideo(video::MachineAdapter(), d, lin);
}
void Write(uint32_t lin, uint8_t v) {
  if (gHercules) return Poke8(FarPtr(uint16_t(lin >> 4), uint16_t(lin & 15)), v);
  video::Display d = video::MachineDisplay();
  video::WriteVideo(video::MachineAdapter(), d, lin, v);
}

// Fills whole bytes from x0 to x1 (multiples of 8) on rows y0..y1 with a colour.
void Fill(int x0, int x1, int y0, int y1, uint8_t colour) {
  if (!gHercules) {
    Gc(0x05, 0x00);  // write mode 0
    Gc(0x00, colour);
    Gc(0x01, 0x0F);  // set/reset on every plane
    Gc(0x08, 0xFF);
  }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; x += 8) Write(Address(x, y), colour ? 0xFF : 0x00);
  if (!gHercules) Gc(0x01, 0x00);
}

// Copies rows through the latches: write mode 1.
void CopyRows(int x0, int x1, int from, int to, int rows) {
  if (!gHercules) Gc(0x05, 0x01);
  for (int r = 0; r < rows; ++r)
    for (int x = x0; x <= x1; x += 8) {
      uint8_t v = Read(Address(x, from + r));
      Write(Address(x, to + r), v);
    }
  if (!gHercules) Gc(0x05, 0x00);
}

void HerculesGraphics() {
  static const uint8_t kCrtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
  Out(0x3BF, 0x01);
  Out(0x3B8, 0x02);
  for (uint8_t i = 0; i < 12; ++i) {
    Out(0x3B4, i);
    Out(0x3B5, kCrtc[i]);
  }
  for (uint32_t i = 0; i < 0x8000; ++i) Poke8(FarPtr(0xB000, uint16_t(i)), 0);
  Out(0x3B8, 0x0A);
}

uint16_t Key() {
  Regs r;
  r.ax = 0x0000;
  Int(0x16, r);
  return r.ax;
}

}  // namespace

int HubMain(int, char**) {
  std::string tail = dos::TailOf(ProgramPsp());
  const bool wd = tail.find("WD") != std::string::npos;
  gHercules = tail.find("HERC") != std::string::npos;
  int width = 640, height = 480;
  if (gHercules) {
    HerculesGraphics();
    width = 720;
    height = 348;
  } else {
    Regs r;
    r.ax = wd ? 0x005D : 0x0012;
    Int(0x10, r);
    if (wd) {
      gBytesPerRow = 128;
      width = 1024;
      height = 768;
    }
  }
  Fill(16, 40, 10, 19, 4);
  CopyRows(16, 40, 10, 30, 10);
  if (wd) {
    Gc(0x0F, 0x05);                          // unlock the bank registers
    Gc(0x09, 0x10);                          // 16 x 4 KB: row 512 starts the window
    for (int y = 520; y <= 523; ++y)
      for (int x = 0; x <= 8; x += 8) {
        uint32_t off = uint32_t(y * 128 + x / 8) - 0x10000;
        Gc(0x05, 0x00);
        Gc(0x00, 9);
        Gc(0x01, 0x0F);
        video::Display d = video::MachineDisplay();
        video::WriteVideo(video::MachineAdapter(), d, 0xA0000 + off, 0xFF);
        Gc(0x01, 0x00);
      }
    Gc(0x09, 0x00);
  }

  Regs m;
  m.ax = 0x0000;
  Int(0x33, m);
  m.ax = 0x0007;
  m.cx = 0;
  m.dx = uint16_t(width - 1);
  Int(0x33, m);
  m.ax = 0x0008;
  m.cx = 0;
  m.dx = uint16_t(height - 1);
  Int(0x33, m);
  m.ax = 0x000F;  // one mickey per pixel both ways
  m.cx = 8;
  m.dx = 8;
  Int(0x33, m);
  m.ax = 0x0004;
  m.cx = 0;
  m.dx = 0;
  Int(0x33, m);

  uint16_t key = Key();
  Fill(0, 56, 50, 53, uint8_t((key >> 8) & 0x0F));

  int x = 0, y = 0;
  for (;;) {
    Regs motion;
    motion.ax = 0x000B;
    Int(0x33, motion);
    x += int16_t(motion.cx);
    y += int16_t(motion.dx);
    Regs q;
    q.ax = 0x0003;
    Int(0x33, q);
    if (q.bx & 1) {
      Fill(x & ~7, x & ~7, y, y + 7, 2);
      break;
    }
  }
  Key();
  return 0;
}
