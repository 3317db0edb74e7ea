// The one table of gate numbers, compiled identically into every program.
// A gate's code is linked into every program, since a gate may be reached from
// whichever process is running (a hook, a driver slot, a far entry).
#pragma once
#include <cstdint>

namespace hub::pc {

enum GateNumber : uint16_t {
  // Platform ROM gates (F000h), one per default interrupt handler.
  kGateNone = 0,
  kGateInt00 = 0x0001,   // divide error (DOS's default)
  kGateInt05 = 0x0002,   // print screen (BIOS)
  kGateInt08 = 0x0003,   // timer tick (BIOS)
  kGateInt10 = 0x0004,   // BIOS video
  kGateInt16 = 0x0005,   // BIOS keyboard
  kGateInt1A = 0x0006,   // BIOS time of day
  kGateInt1B = 0x0007,   // Ctrl-Break (BIOS)
  kGateIret = 0x0008,    // a default handler that does nothing (1Ch and others)
  kGateInt20 = 0x0009,   // program terminate
  kGateInt21 = 0x000A,   // DOS services
  kGateInt22 = 0x000B,   // terminate address (only followed by DOS itself)
  kGateInt23 = 0x000C,   // Ctrl-C exit (DOS's default)
  kGateInt24 = 0x000D,   // critical error (DOS's default: fail)
  kGateInt33 = 0x000E,   // mouse driver
  kGateInt67 = 0x000F,   // EMS driver
  kGateInt11 = 0x0010,   // equipment list
  kGateInt12 = 0x0011,   // memory size
  kGatePlatformTest = 0x00F0,  // 00F0h-00FFh: reserved for the platform's own tests
  kGatePlatformEnd = 0x0100,

  // System services library: 0100h-01FFh.
  kGateLibBase = 0x0100,
  // Display drivers and printer formatters: 0200h-05FFh.
  kGateDriverBase = 0x0200,
  // Launcher: 0600h-06FFh.
  kGateLauncherBase = 0x0600,
  // UI toolkit and programs: 0700h-0FFFh.
  kGateUiBase = 0x0700,
  kGateCount = 0x1000,
};

}  // namespace hub::pc
