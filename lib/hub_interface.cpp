/*
 * Binds this program to a memory area that a launcher has prepared, then works on it in place.
 * HUBInitComm checks the segment and stores it in gState; the chain, EMS and driver routines pass
 * RequireHUBInitComm first, and those that touch the area reach it through Area(). A chain is
 * built by BeginChain, which empties the list, followed by AddChainCommand calls that each append
 * at chainListEnd, and its outcome is read with GetChainResult. LoadSharedDisplayDriver swaps the
 * driver image held in the area and updates the fields describing it.
 */
#include "lib/hub_interface.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/driver_entry_record.h"
#include "lib/driver_interface.h"
#include "lib/driver_loader.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

using hub::pc::FarPtr;
using hub::pc::Scratch;

// Sizes the DOS block and is also the entry limit passed to the search, so the two cannot differ.
constexpr uint16_t kHandleDirectoryEntries = 255;

// initialised stays true once an area was bound, while hubPresent follows the latest HUBInitComm.
// After a later failed attempt the guard therefore still passes and the routines keep using the
// earlier area.
struct ModuleState {
  int initCount = 0;
  bool initialised = false;
  bool hubPresent = false;
  FarPtr area;
};
ModuleState gState;

HubSharedArea& Area() { return SharedAreaAt(gState.area.seg); }

void RequireHUBInitComm() {
  if (gState.initialised) return;
  WriteConsoleString("\r\nProgramming Error. HUBInterface Routine called before HUBInitComm.");
  ExitOnError(5);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The segment HUBSEG names, when it is exactly four upper-case hex digits.
bool ParseHubSeg(const char (&text)[8], uint16_t* segment) {
  // "9FC0" builds up as 9, 159, 2556, 40896, which is 9FC0h. Four digits cannot exceed FFFFh, so
  // the value never overflows.
  uint16_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int d = HexDigit(text[i]);
    // The NUL of a shorter text is no digit either, so "9FC" stops here.
    if (d < 0) return false;
    value = uint16_t(value * 16 + d);
  }
  if (text[4] != '\0') return false;
  *segment = value;
  return true;
}

// A launcher's area lies at segment:0000: it fits in the address space and its
// header carries the layout version and the chain list start.
bool LooksLikeSharedArea(uint16_t segment) {
  // The range test comes first because the header may be read only when the whole area is
  // addressable; segment FFFFh fails here.
  if (!hub::pc::RangeValid(FarPtr(segment, 0).linear(), kSharedAreaSize)) return false;
  const HubSharedArea& a = SharedAreaAt(segment);
  return a.layoutVersion == kSharedAreaVersion && a.chainListStart == kChainListStart;
}

bool SamePath(FarPtr a, FarPtr b) {
  // The comparison is case-sensitive and ends at a NUL common to both, so bytes behind it don't
  // matter. Two fields filled to the last byte without a NUL can also match.
  for (uint16_t i = 0; i < kAreaPathSize; ++i) {
    const uint8_t c = hub::pc::Peek8(a + i);
    if (c != hub::pc::Peek8(b + i)) return false;
    if (c == 0) return true;
  }
  return true;
}

}  // namespace

void InitHubInterface() {
  // Later calls only raise the count, so they cannot clear a binding made in between.
  if (gState.initCount++ > 0) return;
  InitDOSServices();
  InitExits();
  InitEnvironment();
  InitDriverInterface();
  gState.initialised = false;
  gState.hubPresent = false;
}

bool HUBInitComm() {
  char text[8];
  uint16_t segment = 0;
  // The tests run in this order because each needs the result of the one before. A failure changes
  // hubPresent alone.
  if (!ReadEnvironmentVariable("HUBSEG", text) || !ParseHubSeg(text, &segment) || !LooksLikeSharedArea(segment)) {
    gState.hubPresent = false;
    return false;
  }
  gState.area = FarPtr(segment, 0);
  gState.initialised = true;
  gState.hubPresent = true;
  return true;
}

bool HubPresent() { return gState.hubPresent; }

FarPtr HubArea() { return gState.area; }

void BeginChain(std::string_view callerId, std::string_view captureFile, uint16_t mode) {
  RequireHUBInitComm();
  HubSharedArea& a = Area();
  SetFieldText(a.chainCallerId, callerId);
  SetFieldText(a.captureFileName, captureFile);
  a.captureMode = mode;
  a.captureNameEnd = 0;
  // Start, end and current being equal is what an empty list looks like. chainResult is not reset
  // here and keeps the previous chain's value.
  const uint16_t start = a.chainListStart;
  a.chainListEnd = start;
  a.chainCurrent = start;
  a.chainStepsDone = 0;
}

bool AddChainCommand(std::string_view command) {
  RequireHUBInitComm();
  HubSharedArea& a = Area();
  // find gives the largest size_t when there is no NUL, so the minimum then falls to the text's
  // length or the 128 limit.
  const size_t n = std::min<size_t>({command.find('\0'), command.size(), kChainCommandMax});
  const uint16_t end = a.chainListEnd;
  // The bounds on end are tested before the subtraction, which would otherwise go negative. At the
  // limit the room is 0, and even an empty command is refused because its NUL needs one byte.
  if (end < kChainListStart || end > kChainListLimit || n + 1 > size_t(kChainListLimit - end)) return false;
  // chainListEnd is an offset from the start of the area, not an index into the list. With an end
  // of 018Ch, "GAT.EXE X" goes to index 0 and its 9 characters and NUL move the end to 0196h.
  char* at = a.chainCommandList + (end - kChainListStart);
  std::memcpy(at, command.data(), n);
  at[n] = 0;
  a.chainListEnd = uint16_t(end + n + 1);
  return true;
}

void GetChainResult(std::span<char> callerId, uint16_t& stepsDone, uint16_t& result) {
  RequireHUBInitComm();
  const HubSharedArea& a = Area();
  // Clearing first leaves zeros behind the id in a longer buffer. An id that fills all 8 bytes
  // brings no NUL of its own.
  std::fill(callerId.begin(), callerId.end(), '\0');
  std::memcpy(callerId.data(), a.chainCallerId, std::min(callerId.size(), sizeof a.chainCallerId));
  stepsDone = a.chainStepsDone;
  result = a.chainResult;
}

bool FlushDrelmEMSHandles() {
  RequireHUBInitComm();
  uint8_t dosStatus = 0;
  const FarPtr directory = AllocateDOSMemory(kHandleDirectoryEntries * hub::pc::kEmsDirectoryEntryBytes, dosStatus);
  if (IsNil(directory)) return false;
  bool listFailed = false;
  const bool ok =
      hub::pc::EmsStatus(hub::pc::EmsFreeHandlesNamed(directory, kHandleDirectoryEntries, "Drelm", &listFailed)) == 0;
  FreeDOSMemory(directory, dosStatus);
  return ok;
}

uint16_t EMSFreePageCount() {
  RequireHUBInitComm();
  uint16_t pages = 0;
  // A failed query also reads as 0 pages.
  return hub::pc::EmsStatus(hub::pc::EmsUnallocatedPages(&pages)) == 0 ? pages : 0;
}

bool EMSAllocateNamedPages(uint16_t pages, std::string_view name, uint16_t& handle, uint8_t& status) {
  RequireHUBInitComm();
  uint16_t h = 0;
  // handle is written only on success, so a caller can preset it to recognise a refusal.
  if (hub::pc::EmsStatus(hub::pc::EmsAllocate(pages, &h)) == 0) {
    handle = h;
    hub::pc::EmsSetHandleName(handle, name);
  }
  status = 0;
  return true;
}

bool EMSFindNamedHandle(std::string_view name, uint16_t& handle, uint16_t& pages, uint8_t& status) {
  RequireHUBInitComm();
  // Cleared before the search, so an unknown name leaves 0 pages and an untouched handle.
  pages = 0;
  uint16_t h = 0;
  if (hub::pc::EmsStatus(hub::pc::EmsFindHandle(name, &h)) == 0) {
    handle = h;
    hub::pc::EmsHandlePages(handle, &pages);
  }
  status = 0;
  return true;
}

uint8_t EMSFreeHandle(uint16_t handle) {
  RequireHUBInitComm();
  return hub::pc::EmsStatus(hub::pc::EmsFree(handle));
}

bool EMSMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage, uint8_t& status) {
  RequireHUBInitComm();
  hub::pc::EmsMapPage(handle, logicalPage, physicalPage);
  status = 0;
  return true;
}

void LoadSharedDisplayDriver(FarPtr path) {
  RequireHUBInitComm();
  HubSharedArea& a = Area();
  const FarPtr loadedPath = HUB_SHARED_AREA_FIELD(gState.area.seg, loadedDriverPath);
  // Only the low byte counts: 0100h means no driver is loaded.
  const bool loaded = (a.driverLoaded & 0xFF) != 0;
  if (loaded && SamePath(path, loadedPath)) return;
  if (loaded) {
    // Put the video mode back through the driver that is leaving.
    SetDisplayVector(a.driverSlotTable);
    // The old driver has to be called before LoadDriverImage writes to driverLoadSegment.
    SetDriverToDisplay();
    hub::pc::Regs r;
    CallDriverSlot(DriverSlot::CloseGraphics, r);
  }
  // The path as a NUL-terminated text of at most 64 characters.
  Scratch name(kAreaPathSize + 1);
  hub::pc::CopyFromReal(name.host(), path, kAreaPathSize);
  name.host()[kAreaPathSize] = 0;
  const std::string shown(reinterpret_cast<const char*>(name.host()),
                          strnlen(reinterpret_cast<const char*>(name.host()), kAreaPathSize - 1));
  WriteConsoleString("Loading \"" + shown + "\"\r\n");

  // The record lies in real-mode memory because it is handed over by far address. It is zeroed so
  // that no field starts with leftover bytes.
  Scratch recordArea(sizeof(DriverEntryRecord));
  DriverEntryRecord& record = EntryRecordAt(recordArea.ptr());
  record = DriverEntryRecord{};
  record.magic = kDriverMagicQuiet;
  const uint16_t segment = a.driverLoadSegment;
  uint8_t status = 0;
  LoadDriverImage(name.ptr(), segment, segment, kSharedAreaDriverParagraphs, true, recordArea.ptr(), true, status);
  if (status != 0) {
    WriteConsoleString("\r\nAn Error was encountered during the loading of this driver\r\n");
    ExitOnError(status);
  }
  HubSharedArea& after = Area();
  // The area is updated only after a good load. The high byte is kept, so FFFFh becomes FF01h and
  // 0000h becomes 0001h.
  after.driverLoaded = uint16_t((after.driverLoaded & 0xFF00) | 1);
  MoveBytes(path, loadedPath, kAreaPathSize);
  after.driverSlotTable = record.slotTable;
  after.driverColourCount = record.colourCount;
}

}  // namespace hub::lib
