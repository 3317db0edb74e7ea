#include "launcher/ems_setup.h"

#include <cstring>
#include <string>

#include "launcher/dos_calls.h"
#include "launcher/messages.h"
#include "launcher/resident_data.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::launcher {

using pc::FarPtr;

namespace {

bool DeviceReady() {
  pc::Scratch name(16);
  uint16_t handle = 0;
  if (DosOpen(pc::Scratch::PutString(name, "EMMXXXX0"), 0, &handle)) return false;
  pc::Regs info;
  info.ax = 0x4400;
  info.bx = handle;
  pc::dos::Dos(info);
  bool ok = !info.carry() && (info.dx & 0x80);
  if (ok) {
    pc::Regs status;
    status.ax = 0x4407;
    status.bx = handle;
    pc::dos::Dos(status);
    ok = !status.carry() && status.al() != 0;
  }
  if (DosClose(handle)) ok = false;
  return ok;
}

[[noreturn]] void FailEms(const std::string& message) {
  PrintMessage(message + "\r\nPlease correct and retry.\r\n");
  DosExit(2);
}

}  // namespace

bool EmsInit(uint16_t* frameSegment) {
  if (!DeviceReady()) return false;
  EmsRegs r;
  r.ax = 0x4000;
  if (Ems(r) >> 8) return false;
  r = EmsRegs{};
  r.ax = 0x4600;
  const uint16_t version = Ems(r);
  if ((version >> 8) || (version & 0xFF) < 0x40) return false;
  r = EmsRegs{};
  r.ax = 0x4100;
  if (Ems(r) >> 8) return false;
  *frameSegment = r.bx;
  return true;
}

void EmsFlush(uint16_t rs) {
  const FarPtr directory(uint16_t(rs + kResidentSize / 16), offsetof(StartupData, handleDirectory));
  EmsRegs list;
  list.ax = 0x5400;
  list.es = directory.seg;
  list.di = directory.off;
  const uint16_t ax = Ems(list);
  if (ax >> 8) ReportLauncherError(ax, "get a list of all Drelm EMS Handles.");
  const unsigned count = ax & 0xFF;
  for (unsigned i = 0; i < count && i < kHandleDirectorySize / 10; ++i) {
    const FarPtr entry = directory + int(10 * i);
    char name[5];
    pc::CopyFromReal(name, entry + 2, 5);
    if (std::memcmp(name, "Drelm", 5) != 0) continue;
    EmsRegs free;
    free.ax = 0x4500;
    free.dx = pc::Peek16(entry);
    if (uint16_t status = Ems(free); status >> 8) ReportLauncherError(status, "free Drelm EMS Handles.");
  }
}

void EmsAllocate(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  const FarPtr name = HUB_RESIDENT_FIELD(rs, textHubDrelm);
  EmsRegs search;
  search.ax = 0x5401;
  search.ds = name.seg;
  search.si = name.off;
  if ((Ems(search) >> 8) == 0) {
    EmsRegs free;
    free.ax = 0x4500;
    free.dx = search.dx;
    Ems(free);
  }
  EmsRegs pages;
  pages.ax = 0x4200;
  if (Ems(pages) >> 8) FailEms("Error attempting to get EMS Number of Available Pages.");
  if (pages.bx < 2) FailEms("Need at least two pages of Available EMS.");
  EmsRegs alloc;
  alloc.ax = 0x4300;
  alloc.bx = 2;
  if (Ems(alloc) >> 8) FailEms("Error attempting to allocate two pages of EMS.");
  d.ownEmsHandle = alloc.dx;
  // A failure past this point gives the two pages back before the exit.
  auto failAfterAllocation = [&](const char* message) {
    EmsRegs free;
    free.ax = 0x4500;
    free.dx = d.ownEmsHandle;
    Ems(free);
    FailEms(message);
  };
  EmsRegs naming;
  naming.ax = 0x5301;
  naming.dx = d.ownEmsHandle;
  naming.ds = name.seg;
  naming.si = name.off;
  if (Ems(naming) >> 8) failAfterAllocation("Error attempting to associate name with EMS Handle.");
  const char* const mapFailures[2] = {"Error attempting to activate first page of EMS.",
                                      "Error attempting to activate second page of EMS."};
  for (uint16_t page = 0; page < 2; ++page) {
    EmsRegs map;
    map.ax = uint16_t(0x4400 | page);
    map.bx = page;
    map.dx = d.ownEmsHandle;
    if (Ems(map) >> 8) failAfterAllocation(mapFailures[page]);
  }
}

uint16_t Allocate32K() {
  const char* const message = "Error Attempting to Allocate 32K of Memory from DOS.";
  uint16_t segment = 0, largest = 0;
  uint16_t err = DosAllocate(0xFF00, &segment, &largest);
  if (!err) {
    // Nobody has FF00h paragraphs; give it back and report no memory.
    DosFree(segment);
    FailWith(message, pc::dos::kErrNoMemory);
  }
  if (err != pc::dos::kErrNoMemory) FailWith(message, uint8_t(err));
  if (largest < kAreaParagraphs + 2) FailWith(message, pc::dos::kErrNoMemory);
  uint16_t filler = 0, area = 0;
  if ((err = DosAllocate(uint16_t(largest - kAreaParagraphs - 2), &filler, nullptr))) FailWith(message, uint8_t(err));
  if ((err = DosAllocate(kAreaParagraphs, &area, nullptr))) FailWith(message, uint8_t(err));
  if ((err = DosFree(filler))) FailWith(message, uint8_t(err));
  return area;
}

}  // namespace hub::launcher
