#include "platform/dos/dos_char_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/clock/clock.h"
#include "platform/input/bios_keyboard.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/testing/input_rig.h"

namespace hub::pc::input {
namespace {

constexpr uint16_t kGateRecordTeletype = kGatePlatformTestBase + 3;
std::string gTeletype;
// A program's own INT 10h: records what comes to the teletype.
void RecordTeletype(GateCall& c) {
  if (c.regs.ah() == 0x0E) gTeletype += char(c.regs.al());
}
HUB_GATE(kGateRecordTeletype, RecordTeletype)

class DosConsole : public InputTest {
 protected:
  // Opens (or creates) a file and puts it on a standard handle; returns the
  // duplicate of what the handle was.
  uint16_t Redirect(uint16_t handle, const std::string& name, bool create) {
    Scratch s(80);
    Regs r;
    r.ax = create ? 0x3C00 : 0x3D00;
    r.ds = Scratch::PutString(s, name).seg;
    r.dx = s.ptr().off;
    r = Call(0x21, r);
    EXPECT_FALSE(r.carry()) << name;
    uint16_t file = r.ax;
    Regs d;
    d.ax = 0x4500;
    d.bx = handle;
    uint16_t saved = Call(0x21, d).ax;
    d.ax = 0x4600;
    d.bx = file;
    d.cx = handle;
    Call(0x21, d);
    d.ax = 0x3E00;
    d.bx = file;
    Call(0x21, d);
    return saved;
  }
  void Restore(uint16_t handle, uint16_t saved) {
    Regs d;
    d.ax = 0x4600;
    d.bx = saved;
    d.cx = handle;
    Call(0x21, d);
    d.ax = 0x3E00;
    d.bx = saved;
    Call(0x21, d);
  }
  // 0Ah into a transfer buffer of the given size; returns the characters read.
  std::string BufferedInput(uint8_t max, uint8_t* count = nullptr) {
    Scratch s(260);
    s.host()[0] = max;
    Regs r;
    r.ax = 0x0A00;
    r.ds = s.ptr().seg;
    r.dx = s.ptr().off;
    Call(0x21, r);
    uint8_t n = s.host()[1];
    if (count) *count = n;
    EXPECT_EQ(s.host()[2 + n], 0x0D);
    return std::string(reinterpret_cast<char*>(s.host() + 2), n);
  }
};

TEST_F(DosConsole, ExtendedKeysReadAsZeroThenScanCode) {
  for (uint8_t fn : {0x06, 0x07, 0x08, 0x01}) {
    Keys({"F1", "x", "Up", "F11", "Ctrl-PgUp", "KeypadEnter"});
    const uint8_t expected[] = {0x00, 0x3B, 'x', 0x00, 0x48, 0x00, 0x85, 0x00, 0x84, 0x0D};
    for (uint8_t want : expected) {
      Regs r = Dos(uint16_t(fn << 8), 0x00FF);
      EXPECT_EQ(r.al(), want) << "function " << int(fn);
      if (fn == 0x06) {
        EXPECT_FALSE(r.zero());
      }
    }
    Regs r = Dos(0x0600, 0x00FF);
    EXPECT_TRUE(r.zero());
    EXPECT_EQ(r.al(), 0);
  }
}

TEST_F(DosConsole, ReadWithEchoWritesToTheConsole) {
  Type("hi");
  EXPECT_EQ(Dos(0x0100).al(), 'h');
  EXPECT_EQ(Dos(0x0100).al(), 'i');
  Type("q");
  EXPECT_EQ(Dos(0x0800).al(), 'q');  // no echo
  EXPECT_EQ(ConsoleLog(), "hi");
}

TEST_F(DosConsole, ConWritesGoThroughTheVideoBios) {
  Scratch text(16);
  std::memcpy(text.host(), "AB\r\nC", 5);
  Regs w;
  w.ax = 0x4000;
  w.bx = 1;
  w.cx = 5;
  w.ds = text.ptr().seg;
  w.dx = text.ptr().off;
  // With the BIOS's INT 10h the run lands on the screen by the teletype rules.
  SetVector(0x10, RomGate(kGateInt10));
  Regs home;
  home.ax = 0x0200;
  Call(0x10, home);
  EXPECT_EQ(Call(0x21, w).ax, 5);
  const uint8_t* screen = Machine::Real() + 0xB8000;
  EXPECT_EQ(screen[0], 'A');
  EXPECT_EQ(screen[2], 'B');
  EXPECT_EQ(screen[160], 'C');
  EXPECT_EQ(Peek8(FarPtr(0x40, 0x50)), 1);  // cursor column
  EXPECT_EQ(Peek8(FarPtr(0x40, 0x51)), 1);  // cursor row
  // A program's own handler gets every character, once each, in order.
  gTeletype.clear();
  SetVector(0x10, RomGate(kGateRecordTeletype));
  EXPECT_EQ(Call(0x21, w).ax, 5);
  EXPECT_EQ(gTeletype, "AB\r\nC");
  EXPECT_EQ(ConsoleLog(), "AB\r\nCAB\r\nC");
}

TEST_F(DosConsole, OutputGoesToStandardOutputAndFollowsRedirection) {
  Scratch text(16);
  std::memcpy(text.host(), "BC$D", 4);
  Regs r;
  r.ax = 0x0200;
  r.dx = 'A';
  EXPECT_EQ(Call(0x21, r).al(), 'A');
  r.ax = 0x0900;
  r.ds = text.ptr().seg;
  r.dx = text.ptr().off;
  EXPECT_EQ(Call(0x21, r).al(), '$');
  EXPECT_EQ(ConsoleLog(), "ABC");

  uint16_t saved = Redirect(1, "C:\\OUT.TXT", true);
  Dos(0x0200, 'x');
  Call(0x21, r);
  Dos(0x0600, 'y');
  Restore(1, saved);
  EXPECT_EQ(machine_->ReadFile("OUT.TXT"), "xBCy");
  EXPECT_EQ(ConsoleLog(), "ABC");
}

TEST_F(DosConsole, BufferedInputEditsTheLine) {
  Type("abc\bd\r");
  uint8_t count = 0;
  EXPECT_EQ(BufferedInput(10, &count), "abd");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ConsoleLog(), "abc\b \bd\r");

  Type("wrong\x1bright\r");
  EXPECT_EQ(BufferedInput(10), "right");
  Type("toolong\r");
  EXPECT_EQ(BufferedInput(4), "too");  // room for 3 and the CR; the rest beeps
  EXPECT_NE(ConsoleLog().find("too\a\a\a\a\r"), std::string::npos);
  Keys({"F3", "Left", "o", "k", "Enter"});
  EXPECT_EQ(BufferedInput(10), "ok");  // extended keys edit nothing
}

TEST_F(DosConsole, StatusPollsLetVirtualTimePass) {
  uint64_t before = clock::TicksDelivered();
  EXPECT_EQ(Dos(0x0B00).al(), 0x00);
  EXPECT_EQ(Dos(0x0B00).al(), 0x00);
  EXPECT_EQ(clock::TicksDelivered(), before + 2);
  Type("k");
  EXPECT_EQ(Dos(0x0B00).al(), 0xFF);
  EXPECT_EQ(Dos(0x0B00).al(), 0xFF);  // status does not take the key
  EXPECT_EQ(clock::TicksDelivered(), before + 2);
  EXPECT_EQ(Dos(0x0700).al(), 'k');
}

TEST_F(DosConsole, FlushThenRead) {
  Keys({"a", "F1"});
  EXPECT_EQ(Dos(0x0600, 0xFF).al(), 'a');
  EXPECT_EQ(Dos(0x0600, 0xFF).al(), 0x00);  // F1's scan code is still to come
  Type("bc");
  Regs r = Dos(0x0C06, 0xFF);
  EXPECT_TRUE(r.zero());  // b, c and the scan code are gone
  Type("d");
  EXPECT_EQ(Dos(0x0C0B).al(), 0x00);
  EXPECT_TRUE(KeysEmpty());
}

TEST_F(DosConsole, ConsoleReadsHandOutTheLineWithCrLf) {
  Type("dir\r");
  uint8_t buf[16] = {};
  EXPECT_EQ(dos::ReadConsole(buf, 2), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "di");
  EXPECT_EQ(dos::ReadConsole(buf, sizeof buf), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "r\r\n");
  EXPECT_EQ(ConsoleLog(), "dir\r\n");
  Type("\x1a\r");
  EXPECT_EQ(dos::ReadConsole(buf, sizeof buf), 0);  // Ctrl-Z: end of file
  Type("x\r");
  EXPECT_EQ(dos::ReadConsole(buf, sizeof buf), 3);
}

TEST_F(DosConsole, InputFunctionsReadRedirectedStandardInput) {
  machine_->WriteFile("IN.TXT", "ab\r\n");
  uint16_t saved = Redirect(0, "C:\\IN.TXT", false);
  Type("k");  // the keyboard is not read
  EXPECT_EQ(Dos(0x0B00).al(), 0xFF);
  EXPECT_EQ(Dos(0x0800).al(), 'a');
  EXPECT_EQ(BufferedInput(10), "b");
  Regs r = Dos(0x0600, 0xFF);
  EXPECT_EQ(r.al(), '\n');
  EXPECT_EQ(Dos(0x0B00).al(), 0x00);
  EXPECT_TRUE(Dos(0x0600, 0xFF).zero());
  EXPECT_EQ(Dos(0x0700).al(), 0x1A);  // past the end
  Restore(0, saved);
  EXPECT_EQ(Dos(0x0700).al(), 'k');
}

}  // namespace
}  // namespace hub::pc::input
