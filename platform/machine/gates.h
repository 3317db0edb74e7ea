// Native gates, the far-call primitive and interrupt dispatch.
//
// A gate is 4 bytes in machine memory: FEh 38h and a 16-bit gate number. Code
// bytes that the programs store (vectors, driver entries and slot tables, far
// entries) are followed by the far-call primitive: far and near jumps are
// taken, far returns honoured, gates call their native function. Nothing is
// executed as x86 code; any other byte at a call target ends the program.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/machine/farptr.h"
#include "platform/machine/gate_numbers.h"
#include "platform/machine/regs.h"

namespace hub::pc {

constexpr uint16_t kRomSegment = 0xF000;
constexpr uint16_t kScratchSegment = 0xF800;  // 32 KB platform transfer area
constexpr uint32_t kScratchSize = 0x8000;

struct GateCall {
  Regs& regs;
  uint16_t cs;               // segment the gate was found in: its code segment
  uint16_t ip;               // offset of the gate
  const uint16_t* args;      // argument words in push order (first pushed first)
  unsigned nargs;
  bool interrupt;            // reached as an interrupt handler
  FarPtr returnAddress;      // after a 9Ah far call: the address it returns to
  unsigned consumed;         // argument bytes the callee removed (RETF n)

  uint16_t Arg(unsigned i) const;  // i-th word in push order; faults if missing
  FarPtr FarArg(unsigned i) const; // a far address pushed as segment (i) then offset (i+1)
  void Ret(unsigned bytes) { consumed = bytes; }
  void RetAll() { consumed = nargs * 2; }
};

using GateFn = void (*)(GateCall&);

void RegisterGate(uint16_t number, GateFn fn, const char* name);
GateFn LookupGate(uint16_t number);
const char* GateName(uint16_t number);

// Writes the 4 gate bytes at p.
void WriteGate(FarPtr p, uint16_t number);
bool IsGateAt(FarPtr p, uint16_t* number = nullptr);
// The ROM address of a platform gate.
FarPtr RomGate(uint16_t number);
// Writes every registered platform gate (below kGatePlatformEnd) into the ROM area.
void InstallRomGates();

// Far call of the code at target with argument words in push order.
void FarCall(FarPtr target, Regs& regs, const uint16_t* args, unsigned nargs);
inline void FarCall(FarPtr target, Regs& regs, std::initializer_list<uint16_t> args) {
  FarCall(target, regs, args.begin(), unsigned(args.size()));
}
// Calls a handler the way INT does (flags pushed, IRET or RETF 2 returns).
void CallHandler(FarPtr handler, Regs& regs);

// The interrupt vector table at 0000:0000, read at every dispatch.
FarPtr GetVector(uint8_t n);
void SetVector(uint8_t n, FarPtr p);
// INT n: calls the handler the vector points at.
void Int(uint8_t n, Regs& regs);
// The same without the safe point, for calls made inside a call that was one
// (CON output through INT 10h within a DOS write).
void CallVector(uint8_t n, Regs& regs);

// Called before dispatching the DOS, BIOS, EMS and mouse interrupts: pending
// ticks, Ctrl-Break and Print Screen are delivered there.
using SafePointHook = void (*)();
void SetSafePointHook(SafePointHook hook);
void SafePoint();

}  // namespace hub::pc

// Registers fn under number at start-up of every program that links it.
#define HUB_GATE(number, fn)                                                      \
  namespace {                                                                     \
  [[maybe_unused]] const bool hub_gate_reg_##fn = (::hub::pc::RegisterGate(number, fn, #fn), true); \
  }
