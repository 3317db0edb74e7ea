// HUBIFTST.EXE: a program of ours that the driver and HUB interface tests run
// as a child, driven by its command tail (one command per run):
//   SLOT k            call jump slot k before any binding
//   DISPLAY | PRINTER SetDriverToDisplay / SetDriverToPrinter before its vector
//   PRINTERDEV k      printer device entry k before SetPrinterDeviceDriver
//   PLOTTERDEV k      plotter device entry k before SetPlotterDeviceDriver
//   HIGHSLOT k        bind a fake display driver, then call slot k
//   DUMP              print the jump table, bind a fake display driver, print it again
//   GUARD routine     call a HUB interface routine without HUBInitComm
//   LOADDRV path      HUBInitComm, then LoadSharedDisplayDriver(path)
//   SWAP n [paras]    HUBInitComm; optionally resize the block to paras (hex);
//                     fill the data area with a pattern; n times: a chain of one
//                     PCTEST.EXE run through SwapAndRunChain, then check the pattern
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/driver_interface.h"
#include "lib/exits.h"
#include "lib/hub_interface.h"
#include "lib/image_swap.h"
#include "lib/testing/hubif_fakes_rig.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/program.h"

// 40000 bytes: with the PSP, a block of three EMS pages (two full).
HUBPC_PROGRAM(40000)

using namespace hub;
using lib::DriverSlot;

namespace {

constexpr uint16_t kPatternStart = 0x200;  // data-area offset past the library's areas

void Line(const std::string& text) { lib::WriteConsoleString(text + "\r\n"); }

std::string Hex(unsigned v, int digits = 4) {
  char b[12];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

uint8_t Pattern(uint32_t i) { return uint8_t(i * 7 + 3); }

uint32_t BlockBytes() {
  const uint16_t psp = pc::ProgramPsp();
  return uint32_t(pc::Peek16(pc::FarPtr(uint16_t(psp - 1), 3))) * 16;
}

// The data area from kPatternStart to the end of the block.
uint32_t PatternBytes() { return BlockBytes() - 0x100 - kPatternStart; }
pc::FarPtr PatternAt(uint32_t i) {
  const uint32_t lin = pc::ProgramData().linear() + kPatternStart + i;
  return pc::FarPtr(uint16_t(lin >> 4), uint16_t(lin & 15));
}

void DumpJumpTable(const char* title) {
  Line(title);
  for (unsigned k = 0; k < lib::kDriverSlotCount; ++k) {
    const pc::FarPtr slot = lib::DriverJumpSlot(DriverSlot(k));
    std::string row = "SLOT " + std::to_string(k);
    for (int i = 0; i < 5; ++i) row.append(" ").append(Hex(pc::Peek8(slot + i), 2));
    uint16_t gate = 0;
    if (pc::Peek8(slot) == 0x9A && pc::IsGateAt(pc::PeekFar(slot + 1), &gate)) row += " GATE " + Hex(gate);
    Line(row);
  }
}

// A fake display driver in a block of its own, bound to the jump table.
uint16_t BindFakeDisplay() {
  const uint16_t log = lib::testing::AllocateBlock(lib::testing::kLogBytes / 16);
  const uint16_t seg = lib::testing::AllocateBlock(lib::testing::kFakeParagraphs);
  lib::testing::PlaceFakeDriver(seg, lib::kDisplaySlotCount, log);
  lib::SetDisplayVector(lib::testing::FakeSlotTable(seg));
  lib::SetDriverToDisplay();
  return seg;
}

int Guard(const std::string& routine) {
  uint16_t a = 0, b = 0;
  uint8_t s = 0;
  char id[8];
  if (routine == "BeginChain") lib::BeginChain("HUB", "", 0);
  else if (routine == "AddChainCommand") lib::AddChainCommand("X.EXE");
  else if (routine == "GetChainResult") lib::GetChainResult(id, a, b);
  else if (routine == "LoadSharedDisplayDriver") lib::LoadSharedDisplayDriver(pc::FarPtr(0, 0x400));
  else if (routine == "FlushDrelmEMSHandles") lib::FlushDrelmEMSHandles();
  else if (routine == "EMSFreePageCount") lib::EMSFreePageCount();
  else if (routine == "EMSAllocateNamedPages") lib::EMSAllocateNamedPages(1, "X", a, s);
  else if (routine == "EMSFindNamedHandle") lib::EMSFindNamedHandle("X", a, b, s);
  else if (routine == "EMSFreeHandle") lib::EMSFreeHandle(1);
  else if (routine == "EMSMapPage") lib::EMSMapPage(1, 0, 0, s);
  else return 1;
  Line("NOT STOPPED");
  return 0;
}

int Swap(int chains, uint16_t paragraphs) {
  if (!lib::HUBInitComm()) {
    Line("NO AREA");
    return 1;
  }
  if (paragraphs) {
    pc::Regs r;
    r.ax = 0x4A00;
    r.es = pc::ProgramPsp();
    r.bx = paragraphs;
    pc::dos::Dos(r);
    if (r.carry()) {
      Line("RESIZE FAILED");
      return 1;
    }
  }
  const uint32_t n = PatternBytes();
  for (uint32_t i = 0; i < n; ++i) pc::Poke8(PatternAt(i), Pattern(i));
  for (int c = 0; c < chains; ++c) {
    lib::BeginChain("HUB", "", 0);
    lib::AddChainCommand("C:\\PCTEST.EXE EXIT 0");
    uint8_t handles[20];
    pc::CopyFromReal(handles, pc::FarPtr(pc::ProgramPsp(), 0x18), sizeof handles);
    lib::SwapAndRunChain(lib::HubArea());
    const bool sameHandles = std::memcmp(handles, pc::RealAt(pc::FarPtr(pc::ProgramPsp(), 0x18), 20), 20) == 0;
    uint32_t bad = n;
    for (uint32_t i = 0; i < n && bad == n; ++i) {
      if (pc::Peek8(PatternAt(i)) != Pattern(i)) bad = i;
    }
    Line(bad == n ? "DATA INTACT " + std::to_string(n) : "DATA CHANGED AT " + std::to_string(bad));
    Line(sameHandles ? "HANDLES INTACT" : "HANDLES CHANGED");
    const pc::FarPtr area = lib::HubArea();
    Line("RESULT " + Hex(lib::SharedAreaAt(area.seg).chainResult) + " STEPS " +
         std::to_string(lib::SharedAreaAt(area.seg).chainStepsDone));
  }
  return 0;
}

}  // namespace

int HubMain(int, char**) {
  lib::InitExits();
  lib::FatalErrorProc = lib::FatalError;
  lib::FatalError2Proc = lib::FatalError2;
  lib::InitDriverInterface();
  lib::InitHubInterface();

  std::string tail = pc::dos::TailOf(pc::ProgramPsp());
  tail = tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
  const std::string cmd = tail.substr(0, tail.find(' '));
  const std::string rest = tail.size() > cmd.size() ? tail.substr(cmd.size() + 1) : "";
  const unsigned number = unsigned(std::strtoul(rest.c_str(), nullptr, 10));

  pc::Regs r;
  if (cmd == "SLOT") {
    lib::CallDriverSlot(DriverSlot(number), r);
  } else if (cmd == "DISPLAY") {
    lib::SetDriverToDisplay();
  } else if (cmd == "PRINTER") {
    lib::SetDriverToPrinter();
  } else if (cmd == "PRINTERDEV") {
    lib::PrinterDeviceCall(number, r, 7);
  } else if (cmd == "PLOTTERDEV") {
    lib::PlotterDeviceCall(number, r, 7);
  } else if (cmd == "HIGHSLOT") {
    BindFakeDisplay();
    lib::CallDriverSlot(DriverSlot(number), r);
  } else if (cmd == "DUMP") {
    DumpJumpTable("UNBOUND");
    const uint16_t seg = BindFakeDisplay();
    DumpJumpTable(("BOUND " + Hex(seg) + ":" + Hex(lib::testing::kFakeTableOffset)).c_str());
    return 0;
  } else if (cmd == "GUARD") {
    return Guard(rest);
  } else if (cmd == "LOADDRV") {
    if (!lib::HUBInitComm()) return 1;
    pc::Scratch path(65);
    pc::PokeString(path.ptr(), rest.substr(0, 63));
    lib::LoadSharedDisplayDriver(path.ptr());
    Line("LOADED");
    return 0;
  } else if (cmd == "SWAP") {
    const size_t blank = rest.find(' ');
    const uint16_t paragraphs =
        blank == std::string::npos ? 0 : uint16_t(std::strtoul(rest.c_str() + blank + 1, nullptr, 16));
    return Swap(int(number), paragraphs);
  } else {
    return 1;
  }
  Line("NOT STOPPED");
  return 0;
}
