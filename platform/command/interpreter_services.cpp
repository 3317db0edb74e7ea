#include "platform/command/interpreter_services.h"

#include <cstring>
#include <utility>

#include "platform/command/path_text.h"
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

// Fields of the DTA that find first/next fill.
constexpr uint16_t kDtaAttributes = 0x15, kDtaTime = 0x16, kDtaDate = 0x18, kDtaSize = 0x1A, kDtaName = 0x1E;

constexpr size_t kMaxPath = 128;

FarPtr Data(uint16_t offset) { return ProgramData() + offset; }

}  // namespace

FarPtr CopyBuffer() { return Data(kCopyOffset); }

void UseOwnDta() { DosSetDta(Data(kDtaOffset)); }

void WriteText(uint16_t handle, std::string_view text) { DosWriteText(handle, text); }

uint16_t GetCurrentDirectory(uint8_t drive, std::string* dir) {
  std::string path;
  const uint16_t err = DosCurrentDirectory(drive, &path);
  if (!err) {
    std::string full(1, '\\');
    full += path;
    *dir = std::move(full);
  }
  return err;
}

bool SelectDrive(uint8_t drive) {
  DosSelectDrive(drive);
  return DosCurrentDrive() == drive;
}

uint16_t FindFiles(const std::string& pattern, uint8_t attributes, std::vector<ListedFile>* found) {
  found->clear();
  FarPtr dta = Data(kDtaOffset);
  uint16_t err = DosFindFirst(pattern, attributes);
  if (err) return err;
  for (;;) {
    ListedFile f;
    f.attributes = Peek8(dta + kDtaAttributes);
    f.time = Peek16(dta + kDtaTime);
    f.date = Peek16(dta + kDtaDate);
    f.size = Peek32(dta + kDtaSize);
    f.name = PeekString(dta + kDtaName, 13);
    found->push_back(f);
    if (DosFindNext()) break;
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
  DiskSpace space;
  if (!DosFreeSpace(drive, &space)) return false;
  *bytes = uint64_t(space.sectorsPerCluster) * space.freeClusters * space.bytesPerSector;
  return true;
}

uint16_t ExecProgram(const std::string& path, const std::string& tail, uint16_t* returnWord) {
  // Path, parameter block, command tail and two blank FCBs.
  Scratch s(kMaxPath + 16 + 128 + 2 * 16);
  uint8_t* b = s.host();
  std::memset(b, 0, s.size());
  FarPtr p = Scratch::PutString(s, path.substr(0, kMaxPath - 1));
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
  if (uint16_t err = DosExec(p, block)) return err;
  *returnWord = DosReturnWord();
  return 0;
}

bool ReadConsoleLine(std::string* line) {
  FarPtr buf = Data(kLineOffset);
  Poke8(buf, 128);
  Poke8(buf + 1, 0xFF);  // DOS always replaces it: a count it cannot give
  DosBufferedInput(buf);
  uint8_t n = Peek8(buf + 1);
  if (n > 127) return false;
  line->assign(reinterpret_cast<const char*>(RealAt(buf + 2, n)), n);
  return true;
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
