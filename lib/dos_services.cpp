#include "lib/dos_services.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "lib/exits.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

using hub::pc::Peek16;
using hub::pc::PeekFar;
using hub::pc::Poke16;
using hub::pc::PokeFar;
using hub::pc::Regs;
using hub::pc::Scratch;
using hub::pc::dos::Dos;

// The DOS services' part of the library's hook area.
constexpr uint16_t kTickGate = 0x00;      // gate bytes of CountdownTick
constexpr uint16_t kTickCount = 0x04;     // the countdown word
constexpr uint16_t kTickPrevious = 0x06;  // the timer-tick vector before the hook
// CountdownTick finds its data behind its own gate bytes.
static_assert(kTickCount == kTickGate + 4 && kTickPrevious == kTickGate + 6);

struct ModuleState {
  int initCount = 0;
  DosServicesBuild build = DosServicesBuild::Current;
  bool areaPlaced = false;
  FarPtr area;
  bool tickHooked = false;
  bool mousePresent = false;
  bool mouseReverseY = false;
};
ModuleState gState;

// The 20-character table of DOS error texts, codes 0..19.
constexpr const char* kDosErrorTexts[20] = {
    " No Error",         " Invalid Function",   " File Not Found",      " Path Not Found",  " No Handles Left",
    " Access Denied",    " Invalid Handle",     " Bad Control Block",   " Memory Limit",    " Bad Memory Address",
    " Bad Environment",  " Bad Format",         " Bad Access Code",     " Bad Data",        " Disk Is Full",
    " Bad Drive Specified", " Current Dir Remove", " Not Same Device", " No More Files",   " ***Unknown Error***",
};
constexpr const char* kUnknownError = " ***Unknown Error***";

// Texts of the DOS extended error codes 19..36 (the critical-error codes).
constexpr const char* kCriticalErrorTexts[18] = {
    " Disk write-protected",  " Unknown Unit",         " Drive Not Ready",
    " Unknown Command",       " Data Error(CRC)",      " Bad Request Structure Length",
    " Seek Error",            " Unknown Media Type",   " Sector Not Found",
    " Printer Out of Paper",  " Write Fault",          " Read Fault",
    " General Failure",       " Sharing Violation",    " Lock Violation",
    " Disk Change Invalid",   " FCB Unavailable",      " Sharing Buffer Exceeded",
};
constexpr const char* kUnknownCriticalError = " Unknown. Refer to latest List of DOS Critical Error Handler codes";
constexpr size_t kErrorTextField = 21;

const char* ExitCodeText(unsigned code) {
  switch (code) {
    case 129: return " Warning(s) issued";
    case 130: return " Error Msg(s) issued";
    case 131: return " ***Fatal Error***";
    default: return kUnknownError;
  }
}

std::string_view UpToNul(std::string_view s) { return s.substr(0, std::min(s.find('\0'), s.size())); }

// The name in the transfer area, NUL-terminated, for a DOS call.
FarPtr PutName(Scratch& buf, std::string_view name) {
  name = UpToNul(name);
  std::memcpy(buf.host(), name.data(), name.size());
  buf.host()[name.size()] = 0;
  return buf.ptr();
}

void SetConsoleRecord(FileRecord& f) {
  f.result = 0;
  f.atEnd = 0;
  f.handle = 1;
  f.bufferedIO = 0;
  std::memset(f.name, 0, sizeof f.name);
  std::memcpy(f.name, "stdout", 6);
}

bool IsConsoleName(std::string_view name) {
  name = UpToNul(name);
  return name == "CON" || name == "con";
}

void Opened(FileRecord& f, std::string_view name, uint16_t handle) {
  name = UpToNul(name);
  f.result = 0;
  f.atEnd = 0;
  f.handle = handle;
  f.bufferedIO = 0;
  std::memset(f.name, 0, sizeof f.name);
  std::memcpy(f.name, name.data(), std::min(name.size(), sizeof f.name));
}

// 3Ch create (normal attributes) or 3Dh open with an access mode.
void OpenOrCreate(FileRecord& f, std::string_view name, bool create, uint8_t mode) {
  Scratch buf(UpToNul(name).size() + 1);
  FarPtr at = PutName(buf, name);
  Regs r;
  r.ax = create ? 0x3C00 : uint16_t(0x3D00 | mode);
  r.cx = 0;
  r.ds = at.seg;
  r.dx = at.off;
  Dos(r);
  if (r.carry()) {
    f.result = ClampDOSCode(r.ax);
    return;
  }
  Opened(f, name, r.ax);
}

std::string RecordName(const FileRecord& f) { return std::string(f.name, strnlen(f.name, sizeof f.name)); }

FarPtr TickArea(uint16_t offset) { return LibraryArea() + offset; }

// INT 1Ch: counts the countdown down to 0 and chains to the previous handler.
// It runs in whichever program is current, so it keeps its state behind its
// gate bytes in the hooking program's data.
void CountdownTick(hub::pc::GateCall& c) {
  const FarPtr count(c.cs, uint16_t(c.ip + (kTickCount - kTickGate)));
  if (uint16_t n = Peek16(count)) Poke16(count, uint16_t(n - 1));
  const FarPtr previous = PeekFar(FarPtr(c.cs, uint16_t(c.ip + (kTickPrevious - kTickGate))));
  if (!previous.null()) hub::pc::CallHandler(previous, c.regs);
}
HUB_GATE(hub::pc::kGateLibCountdownTick, CountdownTick)

// A program of the system has its data area in the paragraph after its PSP.
bool ProgramDataArea(FarPtr* area) {
  Regs r;
  r.ax = 0x6200;
  Dos(r);
  const uint16_t psp = r.bx;
  if (psp < 1) return false;
  const uint16_t paragraphs = Peek16(FarPtr(uint16_t(psp - 1), 3));  // size word of the block's MCB
  if (paragraphs < 16 + (kLibraryAreaSize + 15) / 16) return false;
  *area = FarPtr(uint16_t(psp + 0x10), 0);
  return true;
}

}  // namespace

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
  gState.tickHooked = false;
  Poke16(TickArea(kTickCount), 0);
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

void OpenFile(FileRecord& f, std::string_view name, uint8_t mode) {
  if (IsConsoleName(name)) return SetConsoleRecord(f);
  OpenOrCreate(f, name, false, mode);
}

void CreateFile(FileRecord& f, std::string_view name) {
  if (IsConsoleName(name)) return SetConsoleRecord(f);
  if (!ValidFileNameChars(name)) {
    f.result = 13;
    return;
  }
  OpenOrCreate(f, name, true, 0);
}

uint16_t ReadFile(FileRecord& f, FarPtr buffer, uint16_t count) {
  uint16_t done = 0;
  if (uint16_t err = hub::pc::DosRead(f.handle, buffer, count, &done)) {
    f.result = ClampDOSCode(err);
    return 0;
  }
  f.result = 0;
  f.atEnd = done < count;
  return done;
}

uint16_t WriteFile(FileRecord& f, FarPtr buffer, uint16_t count) {
  uint16_t done = 0;
  if (uint16_t err = hub::pc::DosWrite(f.handle, buffer, count, &done)) {
    f.result = ClampDOSCode(err);
    return 0;
  }
  f.result = done == count ? 0 : 14;
  return done;
}

void SeekFileWords(FileRecord& f, uint32_t position, bool positionTwoWords, uint8_t mode, uint32_t& newPosition,
                   bool newTwoWords) {
  const char* prefix = gState.build == DosServicesBuild::Vidsetup ? "Error: " : "ERROR: ";
  if (f.bufferedIO) {
    WriteConsoleString("\r\n" + std::string(prefix) + "SeekFile called directly for a BufferedIO file.\r\n File: " +
                       RecordName(f) + "\r\n");
    ExitOnError(1);
    return;
  }
  uint32_t offset = position;
  if (!positionTwoWords) {
    offset = mode == 0 ? uint16_t(position) : uint32_t(int32_t(int16_t(uint16_t(position))));
  }
  Regs r;
  r.ax = uint16_t(0x4200 | mode);
  r.bx = f.handle;
  r.cx = uint16_t(offset >> 16);
  r.dx = uint16_t(offset);
  Dos(r);
  if (r.carry()) {
    f.result = ClampDOSCode(r.ax);
    return;
  }
  f.result = 0;
  if (newTwoWords) {
    newPosition = (uint32_t(r.dx) << 16) | r.ax;
    return;
  }
  newPosition = r.ax;
  if (r.dx != 0) {
    WriteConsoleString("\r\n" + std::string(prefix) +
                       "SeekFile called with CARDINAL Position Variable and\r\n"
                       "       SeekFile moved to Position larger than 65535. \r\n");
    ExitProgram(13);
  }
}

void CloseFile(FileRecord& f) {
  if (f.handle == 1) {
    f.result = 0;
    return;
  }
  Regs r;
  r.ax = 0x3E00;
  r.bx = f.handle;
  Dos(r);
  f.result = r.carry() ? ClampDOSCode(r.ax) : 0;
}

void DeleteFile(std::string_view name, FileRecord& f) {
  Scratch buf(UpToNul(name).size() + 1);
  FarPtr at = PutName(buf, name);
  Regs r;
  r.ax = 0x4100;
  r.ds = at.seg;
  r.dx = at.off;
  Dos(r);
  f.result = r.carry() ? ClampDOSCode(r.ax) : 0;
}

void RenameFile(std::string_view oldName, std::string_view newName, uint8_t& result) {
  if (!ValidFileNameChars(oldName) || !ValidFileNameChars(newName)) {
    result = 13;
    return;
  }
  Scratch oldBuf(UpToNul(oldName).size() + 1);
  Scratch newBuf(UpToNul(newName).size() + 1);
  FarPtr from = PutName(oldBuf, oldName);
  FarPtr to = PutName(newBuf, newName);
  Regs r;
  r.ax = 0x5600;
  r.ds = from.seg;
  r.dx = from.off;
  r.es = to.seg;
  r.di = to.off;
  Dos(r);
  result = r.carry() ? ClampDOSCode(r.ax) : 0;
}

void ReadFileOrExit(FileRecord& f, FarPtr buffer, uint16_t count) {
  if (ReadFile(f, buffer, count) < count) f.atEnd = 1;
  ExitOnError(f.result);
}

void WriteFileOrExit(FileRecord& f, FarPtr buffer, uint16_t count) {
  WriteFile(f, buffer, count);
  ExitOnError(f.result);
}

void GetFileDateTime(FileRecord& f, FileDateTime& stamp) {
  Regs r;
  r.ax = 0x5700;
  r.bx = f.handle;
  Dos(r);
  if (r.carry()) {
    f.result = ClampDOSCode(r.ax);
    return;
  }
  f.result = 0;
  stamp.second = uint16_t((r.cx & 0x1F) * 2);
  stamp.minute = uint16_t((r.cx >> 5) & 0x3F);
  stamp.hour = uint16_t(r.cx >> 11);
  stamp.day = uint16_t(r.dx & 0x1F);
  stamp.month = uint16_t((r.dx >> 5) & 0x0F);
  stamp.year = uint16_t(1980 + (r.dx >> 9));
}

void SetFileDateTime(FileRecord& f, const FileDateTime& stamp) {
  const unsigned years = stamp.year < 1980 ? 0 : unsigned(stamp.year - 1980) & 0x7F;
  Regs r;
  r.ax = 0x5701;
  r.bx = f.handle;
  r.cx = uint16_t(((stamp.hour % 24) << 11) | ((stamp.minute % 60) << 5) | ((stamp.second % 60) / 2));
  r.dx = uint16_t((years << 9) | ((stamp.month % 13) << 5) | (stamp.day & 0x1F));
  Dos(r);
  f.result = r.carry() ? ClampDOSCode(r.ax) : 0;
}

bool ValidFileNameChars(std::string_view name) {
  name = UpToNul(name);
  size_t prefix = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) continue;
    if (std::strchr("!#$%&-.@\\_", c) && c != '\0') continue;
    if (c == ':' && i == 1) {
      prefix = 2;
      continue;
    }
    return false;
  }
  return name.size() > prefix;
}

FarPtr AllocateDOSMemory(uint32_t bytes, uint8_t& status) {
  const uint32_t paragraphs = (uint64_t(bytes) + 15) / 16;
  if (paragraphs > 0xFFFF) {
    status = 8;
    return kNilPtr;
  }
  Regs r;
  r.ax = 0x4800;
  r.bx = uint16_t(paragraphs);
  Dos(r);
  if (r.carry()) {
    status = ClampDOSCode(r.ax);
    return kNilPtr;
  }
  status = 0;
  return FarPtr(r.ax, 0);
}

void FreeDOSMemory(FarPtr block, uint8_t& status) {
  Regs r;
  r.ax = 0x4900;
  r.es = block.seg;
  Dos(r);
  status = r.carry() ? ClampDOSCode(r.ax) : 0;
}

void GetDateTime(DateRecord& date, TimeRecord& time) {
  Regs r;
  r.ax = 0x2A00;
  Dos(r);
  date.day = r.dl();
  date.month = r.dh();
  date.year = r.cx;
  date.dayOfWeek = r.al();
  Regs t;
  t.ax = 0x2C00;
  Dos(t);
  time.hour = t.ch();
  time.minute = t.cl();
  time.second = t.dh();
  time.hundredths = t.dl();
}

void ShowDOSError(uint8_t code) {
  if (code == 0) return;
  unsigned shown = code;
  std::string text;
  bool extended = false;
  if (code == 19 && gState.build == DosServicesBuild::Current) {
    Regs v;
    v.ax = 0x3000;
    Dos(v);
    if (v.al() >= 3) {
      Regs e;
      e.ax = 0x5900;
      e.bx = 0;
      Dos(e);
      shown = e.ax;
      text = shown >= 19 && shown <= 36 ? kCriticalErrorTexts[shown - 19] : kUnknownCriticalError;
      extended = true;
    }
  }
  if (!extended) {
    text = code >= 1 && code <= 18 ? kDosErrorTexts[code] : code >= 129 ? ExitCodeText(code) : kUnknownError;
  }
  char number[8];
  std::snprintf(number, sizeof number, "%3u", shown);
  WriteConsoleString("\r\nMSDOS Error #" + std::string(number) + text.substr(0, kErrorTextField) + "\r\n");
}

void ExitOnError(uint8_t code) {
  if (code == 0) return;
  ShowDOSError(code);
  ExitProgram(code);
}

void ExitProgram(uint8_t code) {
  StopCountdown();
  // Claim every free block: 32 K paragraphs while they come, then the largest
  // block DOS reports, until none is left.
  for (;;) {
    Regs r;
    r.ax = 0x4800;
    r.bx = 0x8000;
    Dos(r);
    if (!r.carry()) continue;
    if (r.ax != 8 || r.bx == 0) break;
    const uint16_t largest = r.bx;
    Regs rest;
    rest.ax = 0x4800;
    rest.bx = largest;
    Dos(rest);
    if (rest.carry()) break;
  }
  RunTimeExit(code);
}

void WriteConsoleString(std::string_view text) {
  for (char c : UpToNul(text)) WriteConsoleChar(c);
}

void WriteConsoleChar(char c) {
  Regs r;
  r.ax = 0x0200;
  r.dx = uint8_t(c);
  Dos(r);
}

uint8_t ReadKeyNoWait() {
  Regs r;
  r.ax = 0x0600;
  r.dx = 0x00FF;
  Dos(r);
  return r.zero() ? 0xFF : r.al();
}

bool KeyReady() {
  Regs r;
  r.ax = 0x0B00;
  Dos(r);
  return r.al() == 0xFF;
}

void SetBreakCheck(bool on) {
  Regs r;
  r.ax = 0x3301;
  r.dx = on ? 1 : 0;
  Dos(r);
}

void Beep() {
  Regs page;
  page.ax = 0x0F00;
  hub::pc::Int(0x10, page);
  Regs r;
  r.ax = 0x0E07;
  r.bx = uint16_t(page.bx & 0xFF00);
  hub::pc::Int(0x10, r);
}

bool DetectMouse(bool disabled, bool reverseY) {
  gState.mousePresent = false;
  if (disabled) return false;
  gState.mouseReverseY = reverseY;
  Regs v;
  v.ax = 0x3533;
  Dos(v);
  const FarPtr vector(v.es, v.bx);
  if (vector.null() || hub::pc::Peek8(vector) == 0xCF) return false;
  Regs reset;
  reset.ax = 0x0000;
  hub::pc::Int(0x33, reset);
  gState.mousePresent = true;
  return true;
}

void MouseButtons(uint16_t& buttons) {
  if (!gState.mousePresent) {
    buttons = 0;
    return;
  }
  Regs r;
  r.ax = 0x0003;
  hub::pc::Int(0x33, r);
  buttons = r.bx;
}

void MouseMotion(int16_t& dx, int16_t& dy) {
  if (!gState.mousePresent) return;
  Regs r;
  r.ax = 0x000B;
  hub::pc::Int(0x33, r);
  dx = int16_t(dx + int16_t(r.cx));
  // Down on the mouse (a positive vertical count) moves the pointer down, unless reversed.
  dy = gState.mouseReverseY ? int16_t(dy - int16_t(r.dx)) : int16_t(dy + int16_t(r.dx));
}

void StartCountdown(uint16_t ticks) {
  Poke16(TickArea(kTickCount), ticks);
  if (gState.tickHooked) return;
  // Installed again after every StopCountdown, not only on the first call.
  Regs get;
  get.ax = 0x351C;
  Dos(get);
  PokeFar(TickArea(kTickPrevious), FarPtr(get.es, get.bx));
  hub::pc::WriteGate(TickArea(kTickGate), hub::pc::kGateLibCountdownTick);
  const FarPtr gate = TickArea(kTickGate);
  Regs set;
  set.ax = 0x251C;
  set.ds = gate.seg;
  set.dx = gate.off;
  Dos(set);
  gState.tickHooked = true;
}

uint16_t CountdownValue() { return Peek16(TickArea(kTickCount)); }

void StopCountdown() {
  if (gState.tickHooked) {
    const FarPtr previous = PeekFar(TickArea(kTickPrevious));
    Regs set;
    set.ax = 0x251C;
    set.ds = previous.seg;
    set.dx = previous.off;
    Dos(set);
    gState.tickHooked = false;
  }
  if (gState.areaPlaced) Poke16(TickArea(kTickCount), 0);
}

}  // namespace hub::lib
