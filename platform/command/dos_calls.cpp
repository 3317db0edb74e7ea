#include "platform/command/dos_calls.h"

#include <algorithm>
#include <cstring>

#include "platform/command/path_text.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"

namespace hub::pc::command {
namespace {

// Layout of the data area.
constexpr uint16_t kDtaOffset = 0x0000;   // 128 bytes
constexpr uint16_t kLineOffset = 0x0080;  // 0Ah buffer: size, count, 128 characters
constexpr uint16_t kCopyOffset = 0x0200;
static_assert(kCopyOffset + kCopyBufferSize <= kDataAreaSize);

constexpr size_t kMaxPath = 128;

FarPtr Data(uint16_t offset) { return ProgramData() + offset; }

// A call that reports errors in the carry flag. Carry is set beforehand, so a
// function DOS does not have counts as failed.
uint16_t Call(Regs& r) {
  r.set_carry(true);
  dos::Dos(r);
  if (!r.carry()) return 0;
  return r.ax ? r.ax : uint16_t(dos::kErrInvalidFunction);
}

// A DOS path in the transfer area; too long a path is cut as DOS would read it.
FarPtr PutPath(Scratch& s, const std::string& path) {
  std::string p = path.substr(0, kMaxPath - 1);
  return Scratch::PutString(s, p);
}

uint16_t PathCall(uint16_t ax, const std::string& path, uint16_t cx = 0, uint16_t* axOut = nullptr) {
  Scratch s(kMaxPath);
  FarPtr p = PutPath(s, path);
  Regs r;
  r.ax = ax;
  r.cx = cx;
  r.ds = p.seg;
  r.dx = p.off;
  uint16_t err = Call(r);
  if (!err && axOut) *axOut = r.ax;
  return err;
}

}  // namespace

FarPtr CopyBuffer() { return Data(kCopyOffset); }

void UseOwnDta() {
  Regs r;
  r.ax = 0x1A00;
  r.ds = Data(kDtaOffset).seg;
  r.dx = Data(kDtaOffset).off;
  dos::Dos(r);
}

void WriteText(uint16_t handle, std::string_view text) { DosWriteText(handle, text); }

uint16_t OpenFile(const std::string& path, uint8_t mode, uint16_t* handle) {
  return PathCall(uint16_t(0x3D00 | mode), path, 0, handle);
}

uint16_t CreateFile(const std::string& path, uint16_t* handle) { return PathCall(0x3C00, path, 0, handle); }

void CloseFile(uint16_t handle) { DosClose(handle); }

uint16_t ReadFile(uint16_t handle, FarPtr buffer, uint16_t length, uint16_t* got) {
  return DosRead(handle, buffer, length, got);
}

uint16_t WriteFile(uint16_t handle, FarPtr buffer, uint16_t length, uint16_t* written) {
  return DosWrite(handle, buffer, length, written);
}

uint16_t SeekFile(uint16_t handle, uint8_t origin, int32_t offset) {
  Regs r;
  r.ax = uint16_t(0x4200 | origin);
  r.bx = handle;
  r.cx = uint16_t(uint32_t(offset) >> 16);
  r.dx = uint16_t(uint32_t(offset));
  return Call(r);
}

uint16_t DuplicateHandle(uint16_t handle, uint16_t* copy) { return DosDuplicate(handle, copy); }

uint16_t ForceDuplicate(uint16_t handle, uint16_t target) {
  Regs r;
  r.ax = 0x4600;
  r.bx = handle;
  r.cx = target;
  return Call(r);
}

bool DeviceInfo(uint16_t handle, uint16_t* info) {
  Regs r;
  r.ax = 0x4400;
  r.bx = handle;
  if (Call(r)) return false;
  *info = r.dx;
  return true;
}

uint16_t GetFileTime(uint16_t handle, uint16_t* date, uint16_t* time) {
  Regs r;
  r.ax = 0x5700;
  r.bx = handle;
  uint16_t err = Call(r);
  if (!err) {
    *date = r.dx;
    *time = r.cx;
  }
  return err;
}

uint16_t SetFileTime(uint16_t handle, uint16_t date, uint16_t time) {
  Regs r;
  r.ax = 0x5701;
  r.bx = handle;
  r.cx = time;
  r.dx = date;
  return Call(r);
}

uint16_t MakeDirectory(const std::string& path) { return PathCall(0x3900, path); }
uint16_t RemoveDirectory(const std::string& path) { return PathCall(0x3A00, path); }
uint16_t ChangeDirectory(const std::string& path) { return PathCall(0x3B00, path); }

uint16_t GetCurrentDirectory(uint8_t drive, std::string* dir) {
  Scratch s(64);
  std::memset(s.host(), 0, 64);
  Regs r;
  r.ax = 0x4700;
  r.set_dl(uint8_t(drive + 1));
  r.ds = s.ptr().seg;
  r.si = s.ptr().off;
  uint16_t err = Call(r);
  if (!err) {
    std::string path(1, '\\');
    path += PeekString(s.ptr(), 64);
    *dir = std::move(path);
  }
  return err;
}

uint8_t CurrentDrive() {
  Regs r;
  r.ax = 0x1900;
  dos::Dos(r);
  return r.al();
}

bool SelectDrive(uint8_t drive) {
  Regs r;
  r.ax = 0x0E00;
  r.set_dl(drive);
  dos::Dos(r);
  return CurrentDrive() == drive;
}

uint16_t DeleteFile(const std::string& path) { return PathCall(0x4100, path); }

uint16_t RenameFile(const std::string& from, const std::string& to) {
  Scratch a(kMaxPath), b(kMaxPath);
  FarPtr pa = PutPath(a, from), pb = PutPath(b, to);
  Regs r;
  r.ax = 0x5600;
  r.ds = pa.seg;
  r.dx = pa.off;
  r.es = pb.seg;
  r.di = pb.off;
  return Call(r);
}

uint16_t FindFiles(const std::string& pattern, uint8_t attributes, std::vector<ListedFile>* found) {
  found->clear();
  FarPtr dta = Data(kDtaOffset);
  uint16_t err = PathCall(0x4E00, pattern, attributes);
  if (err) return err;
  for (;;) {
    ListedFile f;
    f.attributes = Peek8(dta + 0x15);
    f.time = Peek16(dta + 0x16);
    f.date = Peek16(dta + 0x18);
    f.size = Peek32(dta + 0x1A);
    f.name = PeekString(dta + 0x1E, 13);
    found->push_back(f);
    Regs r;
    r.ax = 0x4F00;
    if (Call(r)) break;
  }
  return 0;
}

bool IsDirectory(const std::string& path) {
  if (IsDirectoryForm(path)) return true;
  if (HasWildcards(path)) return false;
  std::vector<ListedFile> found;
  return FindFiles(path, kAttrDirectory | kAttrHidden | kAttrSystem, &found) == 0 &&
         (found.front().attributes & kAttrDirectory);
}

bool FreeSpace(uint8_t drive, uint64_t* bytes) {
  Regs r;
  r.ax = 0x3600;
  r.set_dl(uint8_t(drive + 1));
  dos::Dos(r);
  if (r.ax == 0xFFFF || r.ah() == 0x36) return false;
  *bytes = uint64_t(r.ax) * r.bx * r.cx;
  return true;
}

uint16_t ExecProgram(const std::string& path, const std::string& tail, uint16_t* returnWord) {
  // Path, parameter block, command tail and two blank FCBs.
  Scratch s(kMaxPath + 16 + 128 + 2 * 16);
  uint8_t* b = s.host();
  std::memset(b, 0, s.size());
  FarPtr p = PutPath(s, path);
  FarPtr block = s.ptr() + int(kMaxPath);
  FarPtr tailPtr = block + 16;
  FarPtr fcb1 = tailPtr + 128, fcb2 = fcb1 + 16;
  std::string t = tail.substr(0, 126);
  Poke8(tailPtr, uint8_t(t.size()));
  CopyToReal(tailPtr + 1, t.data(), t.size());
  Poke8(tailPtr + 1 + int(t.size()), 0x0D);
  for (FarPtr f : {fcb1, fcb2}) std::memset(RealAt(f + 1, 11), ' ', 11);
  Poke16(block, 0);  // the child gets a copy of this program's environment
  PokeFar(block + 2, tailPtr);
  PokeFar(block + 6, fcb1);
  PokeFar(block + 10, fcb2);
  Regs r;
  r.ax = 0x4B00;
  r.ds = p.seg;
  r.dx = p.off;
  r.es = block.seg;
  r.bx = block.off;
  if (uint16_t err = Call(r)) return err;
  Regs rc;
  rc.ax = 0x4D00;
  dos::Dos(rc);
  *returnWord = rc.ax;
  return 0;
}

uint16_t AllocateMemory(uint16_t paragraphs, uint16_t* segment) { return DosAllocate(paragraphs, segment, nullptr); }

uint16_t FreeMemory(uint16_t segment) { return DosFree(segment); }

uint16_t ResizeMemory(uint16_t segment, uint16_t paragraphs) { return DosResize(segment, paragraphs); }

FarPtr GetInterruptVector(uint8_t n) {
  Regs r;
  r.ax = uint16_t(0x3500 | n);
  dos::Dos(r);
  return FarPtr(r.es, r.bx);
}

void SetInterruptVector(uint8_t n, FarPtr handler) {
  Regs r;
  r.ax = uint16_t(0x2500 | n);
  r.ds = handler.seg;
  r.dx = handler.off;
  dos::Dos(r);
}

bool ReadConsoleLine(std::string* line) {
  FarPtr buf = Data(kLineOffset);
  Poke8(buf, 128);
  Poke8(buf + 1, 0xFF);  // DOS always replaces it: a count it cannot give
  Regs r;
  r.ax = 0x0A00;
  r.ds = buf.seg;
  r.dx = buf.off;
  dos::Dos(r);
  uint8_t n = Peek8(buf + 1);
  if (n > 127) return false;
  line->assign(reinterpret_cast<const char*>(RealAt(buf + 2, n)), n);
  return true;
}

DosDate GetDate() {
  Regs r;
  r.ax = 0x2A00;
  dos::Dos(r);
  return {r.cx, r.dh(), r.dl(), r.al()};
}

DosTime GetTime() {
  Regs r;
  r.ax = 0x2C00;
  dos::Dos(r);
  return {r.ch(), r.cl(), r.dh(), r.dl()};
}

void GetVersion(unsigned* major, unsigned* minor) {
  Regs r;
  r.ax = 0x3000;
  dos::Dos(r);
  *major = r.al();
  *minor = r.ah();
}

void ClearScreen() {
  Regs r;
  r.ax = 0x0F00;
  Int(0x10, r);
  // AH comes back as the column count; unchanged means no answer: text mode 3.
  uint8_t mode = r.ah() == 0x0F ? 0x03 : r.al();
  Regs set;
  set.ax = mode;  // AH 00h: set mode
  Int(0x10, set);
}

}  // namespace hub::pc::command
