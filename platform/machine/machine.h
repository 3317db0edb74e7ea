// The shared machine: one memory object mapped by every process of a run.
//
// Layout of the object:
//   [0, 1 MB)          the real-mode address space
//   [1 MB, 2 MB)       platform state: one fixed region per subsystem (see StateRegion)
//   [2 MB, 3 MB)       adapter display memory (four 256 KB planes)
//   [3 MB, ...)        the EMS page pool
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/farptr.h"

namespace hub::pc {

constexpr size_t kStateOffset = 0x100000;
constexpr size_t kStateSize = 0x100000;
constexpr size_t kDisplayOffset = 0x200000;
constexpr size_t kPlaneSize = 0x40000;
constexpr size_t kDisplaySize = 4 * kPlaneSize;
constexpr size_t kEmsOffset = 0x300000;
constexpr size_t kEmsPageSize = 0x4000;

// Fixed regions of the platform state area, one per subsystem. Each subsystem
// places one plain struct at its region's start and asserts it fits.
enum class StateRegion : uint32_t {
  Machine = 0x00000,   // MachineHeader
  Dos = 0x01000,       // DOS kernel data (up to 0x3F000 bytes)
  Video = 0x40000,     // adapter registers
  Input = 0x48000,     // keyboard queue, mouse, script handshake
  Ems = 0x50000,       // EMS handles and mapping
  Clock = 0x58000,     // clock
};
constexpr size_t RegionSize(StateRegion r) {
  switch (r) {
    case StateRegion::Machine: return 0x1000;
    case StateRegion::Dos: return 0x3F000;
    case StateRegion::Video: return 0x8000;
    case StateRegion::Input: return 0x8000;
    case StateRegion::Ems: return 0x8000;
    case StateRegion::Clock: return 0x1000;
  }
  return 0;
}

enum class Adapter : uint8_t { Vga = 0, Ega = 1, Wd90c00 = 2, Hercules = 3 };

// Settings of a run, fixed at boot.
struct MachineConfig {
  uint32_t emsKB = 2048;       // 0: no EMS driver
  uint16_t emsVersion = 0x40;  // BCD: 40h for 4.0, 32h for 3.2
  Adapter adapter = Adapter::Vga;
  bool mouse = true;
  bool virtualClock = true;    // headless runs: time jumps while the program waits
  int64_t startTime = 0;       // local date and time the clock starts from (seconds since 1970, local)
};

struct MachineHeader {
  uint32_t magic;
  uint32_t objectSize;
  MachineConfig config;
  char consoleLog[512];        // host file CON output is appended to ("" none, "-" runner's stdout)
  int32_t consoleLogFd;        // inherited descriptor for "-" (runner's stdout), else -1
  uint32_t bootPid;
  uint32_t scratchTop;          // bytes of the transfer area in use (a stack shared by all processes)
  int32_t runGroup;             // the run's process group (see run_group.h), 0 when there is none
  uint32_t runEnd;              // why the run was ended early (RunEnd)
};

class Machine {
 public:
  // Creates a new machine object (in the runner, or a program started without one).
  static void Create(const MachineConfig& config);
  // Attaches to the machine whose descriptor a parent handed down; false when none.
  static bool AttachInherited();
  static bool Attached();
  // This process's id, taken when it mapped the machine (a process of the run
  // never forks without exec, so it cannot change).
  static uint32_t ProcessId();
  // The descriptor of the memory object, to hand to child programs.
  static int Descriptor();
  static void Detach();

  static uint8_t* Base();
  static MachineHeader& Header();
  static uint8_t* State(StateRegion r);
  static uint8_t* Real();
  static uint8_t* Planes();
  static uint8_t* EmsPool();
  static uint32_t EmsPages();
};

template <class T>
T& StateOf(StateRegion r) {
  static_assert(sizeof(T) <= 0x3F000);
  return *reinterpret_cast<T*>(Machine::State(r));
}

constexpr const char* kMachineFdVariable = "HUBPC_MACHINE_FD";

}  // namespace hub::pc
