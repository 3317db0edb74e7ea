// The DOS services module's state, initialisation and hook area, memory
// blocks and the date. Files and errors, console and keys, the mouse and the
// countdown are in the dos_services_*.cpp files beside this one.
#include "lib/dos_services.h"

#include "lib/dos_services_parts.h"
#include "lib/exits.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

struct ModuleState {
  int initCount = 0;
  DosServicesBuild build = DosServicesBuild::Current;
  bool areaPlaced = false;
  FarPtr area;
};
ModuleState gState;

// A program of the system has its data area in the paragraph after its PSP.
bool ProgramDataArea(FarPtr* area) {
  const uint16_t psp = hub::pc::DosCurrentPsp();
  if (psp < 1) return false;
  const uint16_t paragraphs = hub::pc::Peek16(FarPtr(uint16_t(psp - 1), 3));  // size word of the block's MCB
  if (paragraphs < 16 + (kLibraryAreaSize + 15) / 16) return false;
  *area = FarPtr(uint16_t(psp + 0x10), 0);
  return true;
}

}  // namespace

namespace dos_services_parts {
DosServicesBuild CurrentBuild() { return gState.build; }
bool LibraryAreaPlaced() { return gState.areaPlaced; }
}  // namespace dos_services_parts

void SelectDosServicesBuild(DosServicesBuild build) { gState.build = build; }

void PlaceLibraryArea(FarPtr area) {
  gState.area = area;
  gState.areaPlaced = true;
}

FarPtr LibraryArea() {
  if (!gState.areaPlaced) {
    FarPtr area;
    if (!ProgramDataArea(&area)) {
      SequenceError("\r\nProgram Error:\r\n    No data area for the library's interrupt hooks.\r\n");
    }
    PlaceLibraryArea(area);
  }
  return gState.area;
}

uint8_t ClampDOSCode(uint16_t code) { return code < 20 ? uint8_t(code) : 19; }

void InitDOSServices() {
  if (gState.initCount++ > 0) return;
  dos_services_parts::ResetCountdown();
  DateRecord date;
  TimeRecord time;
  GetDateTime(date, time);
  if (date.year < 1985) {
    WriteConsoleString("Drelm software is dependent on correct System Date and Time.\r\n");
    WriteConsoleString("Your System Date's year is less than 1985. This cannot be right.\r\n");
    WriteConsoleString("Please use DOS commands, DATE and TIME. (Or check your system battery).\r\n");
    ExitOnError(10);
  }
}

FarPtr AllocateDOSMemory(uint32_t bytes, uint8_t& status) {
  const uint32_t paragraphs = (uint64_t(bytes) + 15) / 16;
  if (paragraphs > 0xFFFF) {
    status = hub::pc::dos::kErrNoMemory;
    return kNilPtr;
  }
  uint16_t segment = 0;
  if (const uint16_t err = hub::pc::DosAllocate(uint16_t(paragraphs), &segment)) {
    status = ClampDOSCode(err);
    return kNilPtr;
  }
  status = 0;
  return FarPtr(segment, 0);
}

void FreeDOSMemory(FarPtr block, uint8_t& status) { status = ClampDOSCode(hub::pc::DosFree(block.seg)); }

void GetDateTime(DateRecord& date, TimeRecord& time) {
  const hub::pc::DosDate d = hub::pc::DosGetDate();
  date.day = uint16_t(d.day);
  date.month = uint16_t(d.month);
  date.year = uint16_t(d.year);
  date.dayOfWeek = uint16_t(d.weekday);
  const hub::pc::DosTime t = hub::pc::DosGetTime();
  time.hour = uint16_t(t.hour);
  time.minute = uint16_t(t.minute);
  time.second = uint16_t(t.second);
  time.hundredths = uint16_t(t.hundredths);
}

}  // namespace hub::lib
