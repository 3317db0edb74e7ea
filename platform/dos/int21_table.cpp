// The INT 21h dispatcher: one table from function number to handler.
#include <array>

#include "platform/clock/clock.h"
#include "platform/dos/dos_char_io.h"
#include "platform/dos/int21_functions.h"
#include "platform/machine/gate_numbers.h"
#include "platform/machine/gates.h"

namespace hub::pc::dos {
namespace {

using Int21Fn = void (*)(Regs&);

struct Int21Row {
  uint8_t function;  // AH
  Int21Fn handler;
};

// Every INT 21h function the platform's DOS answers, by AH.
constexpr Int21Row kInt21Functions[] = {
    {0x00, Fn00Exit},
    {0x01, Fn01ReadEcho},
    {0x02, Fn02Write},
    {0x06, Fn06Direct},
    {0x07, Fn07Raw},
    {0x08, Fn08NoEcho},
    {0x09, Fn09WriteString},
    {0x0A, Fn0ABufferedInput},
    {0x0B, Fn0BStatus},
    {0x0C, Fn0CFlushAndRead},
    {0x0D, Fn0DDiskReset},
    {0x0E, Fn0ESelectDrive},
    {0x19, Fn19GetDrive},
    {0x1A, Fn1ASetDta},
    {0x1B, Fn1BDefaultDriveInfo},
    {0x1C, Fn1CDriveInfo},
    {0x25, Fn25SetVector},
    {0x2A, clock::Fn2AGetDate},
    {0x2B, clock::Fn2BSetDate},
    {0x2C, clock::Fn2CGetTime},
    {0x2D, clock::Fn2DSetTime},
    {0x2E, Fn2ESetVerify},
    {0x2F, Fn2FGetDta},
    {0x30, Fn30Version},
    {0x31, Fn31Resident},
    {0x33, Fn33Break},
    {0x35, Fn35GetVector},
    {0x36, Fn36FreeSpace},
    {0x39, Fn39MakeDirectory},
    {0x3A, Fn3ARemoveDirectory},
    {0x3B, Fn3BChangeDirectory},
    {0x3C, Fn3CCreate},
    {0x3D, Fn3DOpen},
    {0x3E, Fn3EClose},
    {0x3F, Fn3FRead},
    {0x40, Fn40Write},
    {0x41, Fn41Delete},
    {0x42, Fn42Seek},
    {0x43, Fn43Attributes},
    {0x44, Fn44Ioctl},
    {0x45, Fn45Duplicate},
    {0x46, Fn46ForceDuplicate},
    {0x47, Fn47CurrentDirectory},
    {0x48, Fn48Allocate},
    {0x49, Fn49Free},
    {0x4A, Fn4AResize},
    {0x4B, Fn4BExec},
    {0x4C, Fn4CExit},
    {0x4D, Fn4DReturnCode},
    {0x4E, Fn4EFindFirst},
    {0x4F, Fn4FFindNext},
    {0x50, Fn50SetPsp},
    {0x51, Fn51GetPsp},
    {0x54, Fn54GetVerify},
    {0x56, Fn56Rename},
    {0x57, Fn57FileDate},
    {0x59, Fn59ExtError},
    {0x62, Fn51GetPsp},
};

// The rows as a table indexed by AH; a function number listed twice does not compile.
constexpr std::array<Int21Fn, 256> MakeTable() {
  std::array<Int21Fn, 256> t{};
  for (const Int21Row& row : kInt21Functions) {
    if (t[row.function]) throw "INT 21h function listed twice";
    t[row.function] = row.handler;
  }
  return t;
}
constexpr std::array<Int21Fn, 256> kTable = MakeTable();

void Int21Gate(GateCall& c) {
  Regs& r = c.regs;
  CheckBreakAtDosCall(r);
  const Int21Fn fn = kTable[r.ah()];
  if (!fn) {
    // DOS 5 answers an unknown function with AL = 0 and nothing else.
    r.set_al(0);
    return;
  }
  fn(r);
}
HUB_GATE(kGateInt21, Int21Gate)

}  // namespace
}  // namespace hub::pc::dos
