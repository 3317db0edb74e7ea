#include "platform/machine/gates.h"

#include <array>
#include <string>

#include "platform/machine/fault.h"
#include "platform/machine/memory.h"

namespace hub::pc {
namespace {

struct GateEntry {
  GateFn fn = nullptr;
  const char* name = nullptr;
};

std::array<GateEntry, kGateCount>& Table() {
  static std::array<GateEntry, kGateCount> table;
  return table;
}

SafePointHook gSafePointHook = nullptr;
int gSafePointDepth = 0;

std::string Addr(FarPtr p) { return Hex4(p.seg) + ":" + Hex4(p.off); }

// Follows the code at target until a far return or a gate's return.
// `pushed` counts the argument bytes on the stack (plus 2 for the flags
// of an interrupt call); the callee must remove exactly that many.
void Follow(FarPtr target, Regs& regs, const uint16_t* args, unsigned nargs, bool interrupt) {
  const unsigned pushed = nargs * 2 + (interrupt ? 2 : 0);
  FarPtr ip = target;
  FarPtr returnAddress{};
  for (int hops = 0; hops < 256; ++hops) {
    const uint8_t op = Peek8(ip);
    switch (op) {
      case 0xEA:
        ip = FarPtr(Peek16(ip + 3), Peek16(ip + 1));
        continue;
      case 0xE9:
        ip = FarPtr(ip.seg, uint16_t(ip.off + 3 + Peek16(ip + 1)));
        continue;
      case 0xEB:
        ip = FarPtr(ip.seg, uint16_t(ip.off + 2 + int8_t(Peek8(ip + 1))));
        continue;
      case 0x9A:
        returnAddress = ip + 5;
        ip = FarPtr(Peek16(ip + 3), Peek16(ip + 1));
        continue;
      case 0xCB:
      case 0xCA:
      case 0xCF: {
        unsigned removed = op == 0xCB ? 0 : op == 0xCA ? Peek16(ip + 1) : 2;
        if (removed != pushed) {
          Fault("far return at " + Addr(ip) + " removes " + std::to_string(removed) + " argument bytes; the caller pushed " +
                std::to_string(pushed));
        }
        return;
      }
      case 0xFE: {
        uint16_t number = 0;
        if (!IsGateAt(ip, &number)) break;
        GateFn fn = LookupGate(number);
        if (!fn) Fault("gate " + Hex4(number) + " at " + Addr(ip) + " has no code in this program");
        GateCall call{regs, ip.seg, ip.off, args, nargs, interrupt, returnAddress, interrupt ? 2u : 0u};
        fn(call);
        if (call.consumed != pushed) {
          Fault(std::string("gate ") + (GateName(number) ? GateName(number) : Hex4(number).c_str()) + " at " + Addr(ip) +
                " removed " + std::to_string(call.consumed) + " argument bytes; the caller pushed " + std::to_string(pushed));
        }
        return;
      }
      default:
        break;
    }
    Fault("call target " + Addr(ip) + " is no gate (byte " + Hex2(op) + "h)");
  }
  Fault("far jumps from " + Addr(target) + " do not end");
}

}  // namespace

uint16_t GateCall::Arg(unsigned i) const {
  if (i >= nargs) Fault("gate at " + Addr(FarPtr(cs, ip)) + " reads argument " + std::to_string(i) + " of " + std::to_string(nargs));
  return args[i];
}

FarPtr GateCall::FarArg(unsigned i) const { return FarPtr(Arg(i), Arg(i + 1)); }

void RegisterGate(uint16_t number, GateFn fn, const char* name) {
  if (number == kGateNone || number >= kGateCount) Fault("gate number " + Hex4(number) + " out of range");
  GateEntry& e = Table()[number];
  if (e.fn && e.fn != fn) Fault(std::string("gate ") + Hex4(number) + " registered twice (" + name + ", " + e.name + ")");
  e.fn = fn;
  e.name = name;
}

GateFn LookupGate(uint16_t number) { return number < kGateCount ? Table()[number].fn : nullptr; }
const char* GateName(uint16_t number) { return number < kGateCount ? Table()[number].name : nullptr; }

void WriteGate(FarPtr p, uint16_t number) {
  uint8_t* b = RealAt(p, 4);
  b[0] = 0xFE;
  b[1] = 0x38;
  b[2] = uint8_t(number);
  b[3] = uint8_t(number >> 8);
}

bool IsGateAt(FarPtr p, uint16_t* number) {
  if (!RangeValid(p.linear(), 4)) return false;
  const uint8_t* b = RealAt(p, 4);
  if (b[0] != 0xFE || b[1] != 0x38) return false;
  if (number) *number = uint16_t(b[2] | (b[3] << 8));
  return true;
}

FarPtr RomGate(uint16_t number) { return FarPtr(kRomSegment, uint16_t(0x0100 + 4 * number)); }

void InstallRomGates() {
  for (uint16_t n = 1; n < kGatePlatformEnd; ++n) WriteGate(RomGate(n), n);
}

void FarCall(FarPtr target, Regs& regs, const uint16_t* args, unsigned nargs) { Follow(target, regs, args, nargs, false); }

void CallHandler(FarPtr handler, Regs& regs) { Follow(handler, regs, nullptr, 0, true); }

FarPtr GetVector(uint8_t n) { return PeekFar(FarPtr(0, uint16_t(n * 4))); }
void SetVector(uint8_t n, FarPtr p) { PokeFar(FarPtr(0, uint16_t(n * 4)), p); }

void SetSafePointHook(SafePointHook hook) { gSafePointHook = hook; }

void SafePoint() {
  if (!gSafePointHook || gSafePointDepth) return;
  ++gSafePointDepth;
  gSafePointHook();
  --gSafePointDepth;
}

void Int(uint8_t n, Regs& regs) {
  switch (n) {
    case 0x10: case 0x16: case 0x1A: case 0x21: case 0x33: case 0x67:
      SafePoint();
      break;
    default:
      break;
  }
  CallVector(n, regs);
}

void CallVector(uint8_t n, Regs& regs) {
  FarPtr v = GetVector(n);
  if (v.null()) Fault("INT " + Hex2(n) + "h with no handler (vector 0000:0000)");
  CallHandler(v, regs);
}

}  // namespace hub::pc
