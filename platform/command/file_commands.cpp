#include "platform/command/file_commands.h"

#include <cstring>
#include <vector>

#include "platform/command/builtins.h"
#include "platform/command/dir_format.h"
#include "platform/command/interpreter.h"
#include "platform/command/interpreter_services.h"
#include "platform/command/path_text.h"
#include "platform/command/text_util.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::pc::command {
namespace {

constexpr uint8_t kCtrlZ = 0x1A;

// The plain files among find results (no directories or volume labels).
std::vector<ListedFile> PlainFiles(const std::vector<ListedFile>& found) {
  std::vector<ListedFile> out;
  for (const ListedFile& f : found)
    if (!(f.attributes & (kAttrDirectory | kAttrVolume))) out.push_back(f);
  return out;
}

std::optional<std::string> Full(const std::string& path) {
  return FullPath(path, char('A' + DosCurrentDrive()), [](char drive) -> std::optional<std::string> {
    std::string dir;
    if (drive < 'A' || drive > 'Z' || GetCurrentDirectory(uint8_t(drive - 'A'), &dir) != 0) return std::nullopt;
    return dir;
  });
}

// The buffer COPY and TYPE move data through: 60 KB in a DOS block of its own
// for the command's time (32 KB when memory is short), else the interpreter's
// own. It starts on a 4 KB boundary, which the host copies into fastest.
class DataBuffer {
 public:
  DataBuffer() {
    constexpr uint16_t kAlign = 0x100;  // paragraphs in 4 KB
    for (uint16_t paragraphs : {uint16_t(0xF00), uint16_t(0x800)}) {
      if (DosAllocate(uint16_t(paragraphs + kAlign - 1), &block_) == 0) {
        start_ = uint16_t((block_ + kAlign - 1) & ~(kAlign - 1));
        size_ = uint16_t(paragraphs * 16);
        return;
      }
    }
    block_ = 0;
  }
  ~DataBuffer() {
    if (block_) DosFree(block_);
  }
  DataBuffer(const DataBuffer&) = delete;
  DataBuffer& operator=(const DataBuffer&) = delete;
  FarPtr ptr() const { return block_ ? FarPtr(start_, 0) : CopyBuffer(); }
  uint16_t size() const { return block_ ? size_ : kCopyBufferSize; }

 private:
  uint16_t block_ = 0;
  uint16_t start_ = 0;
  uint16_t size_ = 0;
};

bool IsDevice(uint16_t handle) {
  uint16_t info = 0;
  return DosDeviceInfo(handle, &info) == 0 && (info & 0x80);
}

// Copies one file (or appends it to the destination). Messages are printed;
// false when nothing was copied.
bool CopyOne(const std::string& from, const std::string& to, bool append) {
  uint16_t in = 0, out = 0;
  if (DosOpen(from, kOpenRead, &in) != 0) {
    Err("File not found - " + from + "\r\n");
    return false;
  }
  const bool fromDevice = IsDevice(in);
  uint16_t err = append ? DosOpen(to, kOpenWrite, &out) : DosCreate(to, &out);
  if (!err && append) DosSeek(out, 2, 0);
  if (err) {
    DosClose(in);
    Err("File creation error\r\n");
    return false;
  }
  const DataBuffer data;
  const FarPtr buf = data.ptr();
  bool ok = true;
  for (;;) {
    uint16_t got = 0;
    if (DosRead(in, buf, data.size(), &got) != 0 || got == 0) break;
    bool end = false;
    if (fromDevice) {
      // A device's text ends at Ctrl-Z.
      const uint8_t* b = RealAt(buf, got);
      if (const void* z = std::memchr(b, kCtrlZ, got)) {
        got = uint16_t(static_cast<const uint8_t*>(z) - b);
        end = true;
      }
    }
    uint16_t written = 0;
    if (DosWrite(out, buf, got, &written) != 0 || written < got) {
      Err("Insufficient disk space\r\n");
      ok = false;
      break;
    }
    if (end) break;
  }
  if (ok && !append && !fromDevice) {
    uint16_t date = 0, time = 0;
    if (DosGetFileTime(in, &date, &time) == 0) DosSetFileTime(out, date, time);
  }
  DosClose(out);
  DosClose(in);
  if (!ok && !append) DosDelete(to);
  return ok;
}

}  // namespace

void CopyCommand(Shell&, const std::string& args) {
  std::vector<std::string> p = Params(args);
  if (p.empty()) return Err("Required parameter missing\r\n");
  const std::string& source = p[0];
  const std::string dest = p.size() > 1 ? p[1] : "";

  std::string wanted = IsDirectory(source) ? JoinPath(source, "*.*") : source;
  PathParts sp = SplitPathName(wanted);
  const bool several = wanted != source || HasWildcards(sp.name);
  std::vector<std::string> sources;
  std::vector<ListedFile> found;
  if (FindFiles(wanted, 0, &found) == 0) {
    for (const ListedFile& f : PlainFiles(found)) sources.push_back(sp.dir + f.name);
  } else if (!several) {
    // Not in any directory: a device such as CON can still be read.
    uint16_t h = 0;
    if (DosOpen(source, kOpenRead, &h) == 0) {
      if (IsDevice(h)) sources.push_back(source);
      DosClose(h);
    }
  }
  if (sources.empty()) {
    Err("File not found - " + source + "\r\n");
    Out(FormatCopied(0) + "\r\n");
    return;
  }

  const bool toDirectory = IsDirectory(dest);
  PathParts dp = SplitPathName(dest);
  const bool toPattern = !toDirectory && HasWildcards(dp.name);
  // Several files into one named file: they are joined one after the other.
  const bool join = !toDirectory && !toPattern && several;
  unsigned copied = 0;
  bool first = true;
  for (const std::string& from : sources) {
    std::string name = SplitPathName(from).name;
    std::string to = toDirectory ? JoinPath(dest, name)
                     : toPattern ? dp.dir + ApplyNameTemplate(name, dp.name)
                                 : dest;
    std::optional<std::string> a = Full(from), b = Full(to);
    if (a && b && *a == *b) {
      Err(join ? "Content of destination lost before copy\r\n" : "File cannot be copied onto itself\r\n");
      continue;
    }
    if (several) Out(Upper(from) + "\r\n");
    if (!CopyOne(from, to, join && !first)) {
      if (join) break;
      continue;
    }
    if (!join || first) ++copied;
    first = false;
  }
  Out(FormatCopied(copied) + "\r\n");
}

void DelCommand(Shell& shell, const std::string& args) {
  std::vector<std::string> p = Params(args);
  if (p.empty()) return Err("Required parameter missing\r\n");
  std::string wanted = IsDirectory(p[0]) ? JoinPath(p[0], "*.*") : p[0];
  PathParts sp = SplitPathName(wanted);
  if (MatchesEverything(sp.name)) {
    Out("All files in directory will be deleted!\r\nAre you sure (Y/N)?");
    std::string answer;
    if (!shell.ReadLine(&answer)) return;
    std::string_view a = TrimBlanks(answer);
    if (a.empty() || UpperChar(a.front()) != 'Y') return;
  }
  std::vector<ListedFile> found;
  uint16_t err = FindFiles(wanted, 0, &found);
  std::vector<ListedFile> files = PlainFiles(found);
  if (err == dos::kErrInvalidDrive) return Err("Invalid drive specification\r\n");
  if (err == dos::kErrPathNotFound) return Err("Path not found\r\n");
  if (files.empty()) return Err("File not found\r\n");
  for (const ListedFile& f : files) {
    if (DosDelete(sp.dir + f.name) != 0) Err("Access denied - " + f.name + "\r\n");
  }
}

void RenCommand(Shell&, const std::string& args) {
  std::vector<std::string> p = Params(args);
  if (p.size() < 2) return Err("Required parameter missing\r\n");
  const std::string& to = p[1];
  if (to.find_first_of("\\:") != std::string::npos) return Err("Invalid parameter\r\n");
  PathParts sp = SplitPathName(p[0]);
  std::vector<ListedFile> found;
  FindFiles(p[0], 0, &found);
  std::vector<ListedFile> files = PlainFiles(found);
  if (files.empty()) return Err("Duplicate file name or file not found\r\n");
  for (const ListedFile& f : files) {
    std::string name = HasWildcards(to) ? ApplyNameTemplate(f.name, to) : to;
    if (DosRename(sp.dir + f.name, sp.dir + name) != 0) Err("Duplicate file name or file not found\r\n");
  }
}

void TypeCommand(Shell&, const std::string& args) {
  std::vector<std::string> p = Params(args);
  if (p.empty()) return Err("Required parameter missing\r\n");
  uint16_t h = 0;
  if (HasWildcards(p[0]) || DosOpen(p[0], kOpenRead, &h) != 0) {
    Err("File not found - " + p[0] + "\r\n");
    return;
  }
  const DataBuffer data;
  const FarPtr buf = data.ptr();
  for (;;) {
    uint16_t got = 0;
    if (DosRead(h, buf, data.size(), &got) != 0 || got == 0) break;
    const uint8_t* b = RealAt(buf, got);
    const void* z = std::memchr(b, kCtrlZ, got);
    uint16_t n = z ? uint16_t(static_cast<const uint8_t*>(z) - b) : got;
    uint16_t written = 0;
    DosWrite(1, buf, n, &written);
    if (z || written < n) break;
  }
  DosClose(h);
}

}  // namespace hub::pc::command
