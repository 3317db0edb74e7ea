#include "lib/hub_interface.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/driver_interface.h"
#include "lib/driver_loader.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

using A = HubSharedArea;
using hub::pc::FarPtr;
using hub::pc::Peek16;
using hub::pc::Peek8;
using hub::pc::Poke16;
using hub::pc::Poke8;
using hub::pc::Regs;
using hub::pc::Scratch;

constexpr uint16_t kEntryRecordBytes = 10;
constexpr uint16_t kHandleDirectoryBytes = 2550;  // 255 entries of a handle word and an 8-byte name
constexpr uint16_t kEmsNameSize = 8;

struct ModuleState {
  int initCount = 0;
  bool initialised = false;
  bool hubPresent = false;
  FarPtr area;
};
ModuleState gState;

FarPtr Field(uint16_t offset) { return gState.area + offset; }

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
  uint16_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int d = HexDigit(text[i]);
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
  const FarPtr area(segment, 0);
  if (!hub::pc::RangeValid(area.linear(), A::kSize)) return false;
  return Peek16(area + A::layoutVersion) == A::kLayoutVersion &&
         Peek16(area + A::chainListStart) == A::kChainListStart;
}

// Copies text into a field of `size` bytes as an array assignment: the shorter
// length is copied, the rest of the field NUL-filled.
void AssignField(FarPtr field, std::string_view text, uint16_t size) {
  const size_t n = std::min<size_t>(text.size(), size);
  uint8_t* dst = hub::pc::RealAt(field, size);
  std::memset(dst, 0, size);
  std::memcpy(dst, text.data(), n);
}

uint8_t Ems(Regs& r) {
  hub::pc::Int(0x67, r);
  return r.ah();
}

// An EMS handle name in the transfer area: 8 bytes, NUL-padded.
FarPtr PutEmsName(Scratch& s, std::string_view name) {
  AssignField(s.ptr(), name, kEmsNameSize);
  return s.ptr();
}

bool SamePath(FarPtr a, FarPtr b) {
  for (uint16_t i = 0; i < A::kDriverPathSize; ++i) {
    const uint8_t c = Peek8(a + i);
    if (c != Peek8(b + i)) return false;
    if (c == 0) return true;
  }
  return true;
}

}  // namespace

void InitHubInterface() {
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
  AssignField(Field(A::chainCallerId), callerId, A::kCallerIdSize);
  AssignField(Field(A::captureFileName), captureFile, A::kCaptureFileNameSize);
  Poke16(Field(A::captureMode), mode);
  Poke16(Field(A::captureNameEnd), 0);
  const uint16_t start = Peek16(Field(A::chainListStart));
  Poke16(Field(A::chainListEnd), start);
  Poke16(Field(A::chainCurrent), start);
  Poke16(Field(A::chainStepsDone), 0);
}

bool AddChainCommand(std::string_view command) {
  RequireHUBInitComm();
  const size_t n = std::min<size_t>({command.find('\0'), command.size(), kChainCommandMax});
  const uint16_t listStart = A::ChainCommandList;
  const uint16_t listEnd = A::ChainCommandList + A::kChainCommandListSize;
  const uint16_t end = Peek16(Field(A::chainListEnd));
  if (end < listStart || end > listEnd || n + 1 > size_t(listEnd - end)) return false;
  hub::pc::CopyToReal(Field(end), command.data(), n);
  Poke8(Field(uint16_t(end + n)), 0);
  Poke16(Field(A::chainListEnd), uint16_t(end + n + 1));
  return true;
}

void GetChainResult(std::span<char> callerId, uint16_t& stepsDone, uint16_t& result) {
  RequireHUBInitComm();
  char id[A::kCallerIdSize];
  hub::pc::CopyFromReal(id, Field(A::chainCallerId), sizeof id);
  std::fill(callerId.begin(), callerId.end(), '\0');
  std::memcpy(callerId.data(), id, std::min(callerId.size(), sizeof id));
  stepsDone = Peek16(Field(A::chainStepsDone));
  result = Peek16(Field(A::chainResult));
}

bool FlushDrelmEMSHandles() {
  RequireHUBInitComm();
  uint8_t dosStatus = 0;
  const FarPtr directory = AllocateDOSMemory(kHandleDirectoryBytes, dosStatus);
  if (IsNil(directory)) return false;
  Regs r;
  r.ax = 0x5400;
  r.es = directory.seg;
  r.di = directory.off;
  bool ok = Ems(r) == 0;
  const unsigned entries = r.al();
  for (unsigned i = 0; ok && i < entries; ++i) {
    const FarPtr entry = directory + int(i * 10);
    if (std::memcmp(hub::pc::RealAt(entry + 2, 5), "Drelm", 5) != 0) continue;
    Regs f;
    f.ax = 0x4500;
    f.dx = Peek16(entry);
    if (Ems(f) != 0) ok = false;
  }
  FreeDOSMemory(directory, dosStatus);
  return ok;
}

uint16_t EMSFreePageCount() {
  RequireHUBInitComm();
  Regs r;
  r.ax = 0x4200;
  return Ems(r) == 0 ? r.bx : 0;
}

bool EMSAllocateNamedPages(uint16_t pages, std::string_view name, uint16_t& handle, uint8_t& status) {
  RequireHUBInitComm();
  Regs r;
  r.ax = 0x4300;
  r.bx = pages;
  if (Ems(r) == 0) {
    handle = r.dx;
    Scratch s(kEmsNameSize);
    Regs n;
    n.ax = 0x5301;
    n.dx = handle;
    const FarPtr p = PutEmsName(s, name);
    n.ds = p.seg;
    n.si = p.off;
    Ems(n);
  }
  status = 0;
  return true;
}

bool EMSFindNamedHandle(std::string_view name, uint16_t& handle, uint16_t& pages, uint8_t& status) {
  RequireHUBInitComm();
  Scratch s(kEmsNameSize);
  const FarPtr p = PutEmsName(s, name);
  Regs r;
  r.ax = 0x5401;
  r.ds = p.seg;
  r.si = p.off;
  pages = 0;
  if (Ems(r) == 0) {
    handle = r.dx;
    Regs c;
    c.ax = 0x4C00;
    c.dx = handle;
    if (Ems(c) == 0) pages = c.bx;
  }
  status = 0;
  return true;
}

uint8_t EMSFreeHandle(uint16_t handle) {
  RequireHUBInitComm();
  Regs r;
  r.ax = 0x4500;
  r.dx = handle;
  return Ems(r);
}

bool EMSMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage, uint8_t& status) {
  RequireHUBInitComm();
  Regs r;
  r.ax = uint16_t(0x4400 | physicalPage);
  r.bx = logicalPage;
  r.dx = handle;
  Ems(r);
  status = 0;
  return true;
}

void LoadSharedDisplayDriver(FarPtr path) {
  RequireHUBInitComm();
  const bool loaded = (Peek16(Field(A::driverLoaded)) & 0xFF) != 0;
  if (loaded && SamePath(path, Field(A::loadedDriverPath))) return;
  if (loaded) {
    // Put the video mode back through the driver that is leaving.
    SetDisplayVector(hub::pc::PeekFar(Field(A::driverSlotTable)));
    SetDriverToDisplay();
    Regs r;
    CallDriverSlot(DriverSlot::CloseGraphics, r);
  }
  // The path as a NUL-terminated text of at most 64 characters.
  Scratch name(A::kDriverPathSize + 1);
  hub::pc::CopyFromReal(name.host(), path, A::kDriverPathSize);
  name.host()[A::kDriverPathSize] = 0;
  const std::string shown(reinterpret_cast<const char*>(name.host()),
                          strnlen(reinterpret_cast<const char*>(name.host()), A::kDriverPathSize - 1));
  WriteConsoleString("Loading \"" + shown + "\"\r\n");

  Scratch record(kEntryRecordBytes);
  std::memset(record.host(), 0, kEntryRecordBytes);
  Poke16(record.ptr() + kEntryRecordMagic, kDriverMagicQuiet);
  const uint16_t segment = Peek16(Field(A::driverLoadSegment));
  uint8_t status = 0;
  LoadDriverImage(name.ptr(), segment, segment, kSharedAreaDriverParagraphs, true, record.ptr(), true, status);
  if (status != 0) {
    WriteConsoleString("\r\nAn Error was encountered during the loading of this driver\r\n");
    ExitOnError(status);
  }
  Poke8(Field(A::driverLoaded), 1);
  MoveBytes(path, Field(A::loadedDriverPath), A::kDriverPathSize);
  hub::pc::PokeFar(Field(A::driverSlotTable), FarPtr(Peek16(record.ptr() + 4), Peek16(record.ptr() + 2)));
  Poke16(Field(A::driverColourCount), Peek16(record.ptr() + 8));
}

}  // namespace hub::lib
