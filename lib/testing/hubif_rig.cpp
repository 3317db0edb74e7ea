/*
 * Builds the machine for the interface tests and lets the test process act as the launcher. The
 * constructor places the library's areas and initialises the modules; MakeSharedArea then creates
 * the area and publishes its segment in HUBSEG, which programs started by Run inherit. The EMS
 * helpers issue INT 67h directly.
 */
#include "lib/testing/hubif_rig.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "lib/dos_services.h"
#include "lib/driver_interface.h"
#include "lib/exits.h"
#include "lib/hub_interface.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib::testing {

pc::MachineConfig NoEms() {
  pc::MachineConfig c;
  c.emsKB = 0;
  return c;
}

pc::MachineConfig WithEms(uint32_t kb) {
  pc::MachineConfig c;
  c.emsKB = kb;
  return c;
}

// The base class is built first and gets env before it is moved into env_.
HubIfMachine::HubIfMachine(pc::MachineConfig config, std::vector<std::string> env)
    : TestMachine(env, config), env_(std::move(env)) {
  InstallTestProgram();
  std::filesystem::copy_file(HUBIFTST_BINARY, HostPath("HUBIFTST.EXE"));
  // The test process's data area: the library's hook area and the jump table.
  const uint16_t data = AllocateBlock(uint16_t((kLibraryAreaSize + kDriverInterfaceAreaSize + 15) / 16));
  if (!data) throw std::runtime_error("no memory for the library's areas");
  PlaceLibraryArea(pc::FarPtr(data, 0));
  InitExits();
  InitDriverInterface();
  InitHubInterface();
}

void HubIfMachine::SetHubSeg(const std::string& value) {
  // Starts from the original list each time, so a new HUBSEG replaces the previous one.
  std::vector<std::string> env = env_;
  if (!value.empty()) env.push_back("HUBSEG=" + value);
  pc::dos::SetRootEnvironment(env);
}

pc::FarPtr HubIfMachine::MakeSharedArea(const FakeLauncherSetup& setup) {
  pc::FarPtr area;
  if (setup.ems) {
    pc::Regs a;
    // Function 43h allocates BX pages and returns the handle in DX, which the naming and mapping
    // calls below need.
    a.ax = 0x4300;
    a.bx = 2;
    if (Ems(a)) throw std::runtime_error("EMS: no two pages for the area");
    pc::Scratch name(8);
    std::memcpy(name.host(), "HUBDRELM", 8);
    pc::Regs n;
    n.ax = 0x5301;
    n.dx = a.dx;
    n.ds = name.ptr().seg;
    n.si = name.ptr().off;
    Ems(n);
    for (uint16_t page = 0; page < 2; ++page) {
      pc::Regs m;
      // AL is the physical page and BX the logical one; mapping 0 to 0 and 1 to 1 gives 32 KB in
      // one stretch.
      m.ax = uint16_t(0x4400 | page);
      m.bx = page;
      m.dx = a.dx;
      if (Ems(m)) throw std::runtime_error("EMS: map failed");
    }
    pc::Regs f;
    // Function 41h returns the page frame's segment in BX.
    f.ax = 0x4100;
    Ems(f);
    area = pc::FarPtr(f.bx, 0);
  } else {
    const uint16_t seg = AllocateBlock(0x800);
    if (!seg) throw std::runtime_error("no 32 KB for the area");
    area = pc::FarPtr(seg, 0);
  }
  resident_ = AllocateBlock(kResidentParagraphs);
  FillFakeArea(area, resident_, setup);
  SetHubSeg(Hex4(area.seg));
  return area;
}

uint16_t HubIfMachine::Run(const std::string& tail, std::string* output) {
  TakeConsole();
  uint16_t word = 0xDEAD;
  const uint16_t err = pc::testing::Exec("C:\\HUBIFTST.EXE", tail, &word);
  if (output) *output = TakeConsole();
  // E000h marks a program that could not be started: DOS error 2 comes back as E002h.
  return err ? uint16_t(0xE000 | err) : word;
}

std::string HubIfMachine::TakeConsole() {
  const std::string log = ConsoleLog();
  // The limit keeps substr from throwing if the log is shorter than the mark.
  const std::string fresh = log.substr(std::min(consoleSeen_, log.size()));
  consoleSeen_ = log.size();
  return fresh;
}

std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

uint8_t Ems(pc::Regs& r) {
  pc::Int(0x67, r);
  return r.ah();
}

int FindEmsHandle(const std::string& name) {
  pc::Scratch s(8);
  // EMS names are 8 bytes, so shorter ones are padded with zeros and longer ones cut.
  std::memset(s.host(), 0, 8);
  std::memcpy(s.host(), name.data(), std::min<size_t>(8, name.size()));
  pc::Regs r;
  r.ax = 0x5401;
  r.ds = s.ptr().seg;
  r.si = s.ptr().off;
  return Ems(r) == 0 ? int(r.dx) : -1;
}

uint16_t EmsHandlePages(uint16_t handle) {
  pc::Regs r;
  r.ax = 0x4C00;
  r.dx = handle;
  // FFFFh stands for a failed call, as 0 can be a real page count.
  return Ems(r) == 0 ? r.bx : 0xFFFF;
}

}  // namespace hub::lib::testing
