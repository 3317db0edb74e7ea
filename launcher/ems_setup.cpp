#include "launcher/ems_setup.h"

#include <cstring>
#include <string>

#include "launcher/messages.h"
#include "launcher/resident_data.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {

using pc::FarPtr;

namespace {

bool DeviceReady() {
  uint16_t handle = 0;
  if (pc::DosOpen("EMMXXXX0", 0, &handle)) return false;
  uint16_t info = 0;
  uint8_t ready = 0;
  bool ok = pc::DosDeviceInfo(handle, &info) == 0 && (info & 0x80);
  if (ok) ok = pc::DosOutputStatus(handle, &ready) == 0 && ready != 0;
  if (pc::DosClose(handle)) ok = false;
  return ok;
}

[[noreturn]] void FailEms(const std::string& message) {
  PrintMessage(message + "\r\nPlease correct and retry.\r\n");
  pc::DosExit(2);
}

}  // namespace

bool EmsInit(uint16_t* frameSegment) {
  if (!DeviceReady()) return false;
  if (pc::EmsStatus(pc::EmsGetStatus())) return false;
  const uint16_t version = pc::EmsVersion();
  if (pc::EmsStatus(version) || (version & 0xFF) < 0x40) return false;
  return pc::EmsStatus(pc::EmsPageFrame(frameSegment)) == 0;
}

void EmsFlush(uint16_t rs) {
  const FarPtr directory(uint16_t(rs + kResidentSize / 16), offsetof(StartupData, handleDirectory));
  bool listFailed = false;
  const uint16_t ax =
      pc::EmsFreeHandlesNamed(directory, kHandleDirectorySize / pc::kEmsDirectoryEntryBytes, "Drelm", &listFailed);
  if (pc::EmsStatus(ax)) {
    ReportLauncherError(ax, listFailed ? "get a list of all Drelm EMS Handles." : "free Drelm EMS Handles.");
  }
}

void EmsAllocate(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  const FarPtr name = HUB_RESIDENT_FIELD(rs, textHubDrelm);
  pc::EmsFreeNamedHandle(name);
  uint16_t pages = 0;
  if (pc::EmsStatus(pc::EmsUnallocatedPages(&pages))) {
    FailEms("Error attempting to get EMS Number of Available Pages.");
  }
  if (pages < 2) FailEms("Need at least two pages of Available EMS.");
  uint16_t handle = 0;
  if (pc::EmsStatus(pc::EmsAllocate(2, &handle))) FailEms("Error attempting to allocate two pages of EMS.");
  d.ownEmsHandle = handle;
  // A failure past this point gives the two pages back before the exit.
  auto failAfterAllocation = [&](const char* message) {
    pc::EmsFree(d.ownEmsHandle);
    FailEms(message);
  };
  if (pc::EmsStatus(pc::EmsSetHandleName(d.ownEmsHandle, name))) {
    failAfterAllocation("Error attempting to associate name with EMS Handle.");
  }
  const char* const mapFailures[2] = {"Error attempting to activate first page of EMS.",
                                      "Error attempting to activate second page of EMS."};
  for (uint16_t page = 0; page < 2; ++page) {
    if (pc::EmsStatus(pc::EmsMapPage(d.ownEmsHandle, page, uint8_t(page)))) failAfterAllocation(mapFailures[page]);
  }
}

uint16_t Allocate32K() {
  const char* const message = "Error Attempting to Allocate 32K of Memory from DOS.";
  uint16_t segment = 0, largest = 0;
  uint16_t err = pc::DosAllocate(0xFF00, &segment, &largest);
  if (!err) {
    // Nobody has FF00h paragraphs; give it back and report no memory.
    pc::DosFree(segment);
    FailWith(message, pc::dos::kErrNoMemory);
  }
  if (err != pc::dos::kErrNoMemory) FailWith(message, uint8_t(err));
  if (largest < lib::kSharedAreaParagraphs + 2) FailWith(message, pc::dos::kErrNoMemory);
  uint16_t filler = 0, area = 0;
  if ((err = pc::DosAllocate(uint16_t(largest - lib::kSharedAreaParagraphs - 2), &filler, nullptr))) FailWith(message, uint8_t(err));
  if ((err = pc::DosAllocate(lib::kSharedAreaParagraphs, &area, nullptr))) FailWith(message, uint8_t(err));
  if ((err = pc::DosFree(filler))) FailWith(message, uint8_t(err));
  return area;
}

}  // namespace hub::launcher
