#include "platform/input/bios_keyboard.h"

#include <atomic>

#include "platform/input/input_queue.h"
#include "platform/input/input_state.h"
#include "platform/input/pc_key_names.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::pc::input {
namespace {

constexpr FarPtr kBdaShift(0x40, 0x17);
constexpr FarPtr kBdaHead(0x40, 0x1A);
constexpr FarPtr kBdaTail(0x40, 0x1C);
constexpr FarPtr kBdaBreak(0x40, 0x71);
constexpr FarPtr kPrintScreenStatus(0x50, 0x00);
constexpr uint16_t kBufferStart = 0x1E;
constexpr uint16_t kBufferEnd = 0x3E;

uint16_t Next(uint16_t off) { return off + 2 >= kBufferEnd ? kBufferStart : uint16_t(off + 2); }

// A head or tail word outside the buffer (a program wrote the BIOS data area)
// is taken as the buffer's start rather than followed out of it.
uint16_t Checked(uint16_t off) {
  return off >= kBufferStart && off < kBufferEnd && (off & 1) == 0 ? off : kBufferStart;
}

// The next key the 84-key functions deliver; the keys they discard are
// removed from the buffer on the way.
std::optional<uint16_t> NextCompatible(bool take) {
  for (;;) {
    std::optional<uint16_t> w = PeekKey();
    if (!w) return std::nullopt;
    std::optional<uint16_t> c = CompatibleKeyWord(*w);
    if (!c || take) TakeKey();
    if (c) return c;
  }
}

// INT 16h: 00h wait for a key, 01h key ready (ZF clear, AX the key; an idle
// poll when none), 02h shift flags.
void Int16Gate(GateCall& c) {
  Regs& r = c.regs;
  switch (r.ah()) {
    case 0x00:
      for (;;) {
        if (std::optional<uint16_t> w = NextCompatible(true)) {
          r.ax = *w;
          return;
        }
        KeyWait();
      }
    case 0x01:
      if (std::optional<uint16_t> w = NextCompatible(false)) {
        r.ax = *w;
        r.set_zero(false);
      } else {
        IdlePoll(IdleKind::Input);
        r.set_zero(true);
      }
      break;
    case 0x02:
      r.set_al(Peek8(kBdaShift));
      break;
    default:
      break;
  }
}
HUB_GATE(kGateInt16, Int16Gate)

// INT 1Bh as DOS installs it: Ctrl-Break makes CON read ^C next.
void Int1BGate(GateCall&) { Input().con.breakSeen = 1; }
HUB_GATE(kGateInt1B, Int1BGate)

// INT 05h: no printer behind it; the request is counted and reported done.
void Int05Gate(GateCall&) {
  std::atomic_ref<uint32_t>(Input().printScreens).fetch_add(1);
  Poke8(kPrintScreenStatus, 0x00);
}
HUB_GATE(kGateInt05, Int05Gate)

}  // namespace

void ResetKeyboard() {
  Poke16(kBdaHead, kBufferStart);
  Poke16(kBdaTail, kBufferStart);
  Poke8(kBdaShift, 0);
  Poke8(kBdaBreak, 0);
}

bool PutKey(uint16_t word, uint8_t shift) {
  uint16_t tail = Checked(Peek16(kBdaTail));
  uint16_t next = Next(tail);
  if (next == Checked(Peek16(kBdaHead))) return false;
  Poke8(kBdaShift, uint8_t((Peek8(kBdaShift) & 0xF0) | (shift & 0x0F)));
  Poke16(FarPtr(0x40, tail), word);
  Poke16(kBdaTail, next);
  return true;
}

std::optional<uint16_t> PeekKey() {
  uint16_t head = Checked(Peek16(kBdaHead));
  if (head == Checked(Peek16(kBdaTail))) return std::nullopt;
  return Peek16(FarPtr(0x40, head));
}

std::optional<uint16_t> TakeKey() {
  uint16_t head = Checked(Peek16(kBdaHead));
  if (head == Checked(Peek16(kBdaTail))) return std::nullopt;
  uint16_t w = Peek16(FarPtr(0x40, head));
  Poke16(kBdaHead, Next(head));
  Input().finishedPolls = 0;
  return w;
}

void FlushKeys() { Poke16(kBdaHead, Checked(Peek16(kBdaTail))); }

bool KeysEmpty() { return !PeekKey(); }

void KeyboardBreak() {
  FlushKeys();
  Poke8(kBdaBreak, uint8_t(Peek8(kBdaBreak) | 0x80));
  // As the BIOS does: a 0000h word, so that a program polling the keyboard
  // gets a key and meets the break at its next check.
  PutKey(0x0000, Peek8(kBdaShift));
}

}  // namespace hub::pc::input
