// LTOOL.EXE: a program of ours that the launcher's tests run in chains. Its
// command tail holds commands separated by ";":
//   WRITE text    text and CR LF in one write to handle 1
//   BYTES text    the same one byte per write
//   DOLLAR text   text and CR LF through function 09h
//   CHARS text    text and CR LF one character per function 02h
//   RAW6 text     text and CR LF one character per function 06h
//   TAIL          prints "TAIL n [tail]" (the tail's length and text)
//   VEC n         prints "VEC n ssss:oooo" for vector n (hex)
//   HOOK n        points vector n (hex) at 1234:5678 and leaves it so
//   BREAK         raises INT 23h with the handler it was given
//   CTRLC         restores DOS's own Ctrl-C handler and raises INT 23h
//   RUN prog tail runs prog and prints "RUN rrrr" (its return word) or "RUN error e"
//   HANDLES       prints "EMS hhhh name" for each named EMS handle
//   FREE          prints "FREE n": the largest free DOS block in paragraphs
//   EMSNAME name  allocates one EMS page under the name (8 characters)
//   EMSMAP        maps a page of a new EMS handle at physical pages 0 and 1,
//                 fills both with AAh and leaves them mapped
//   EXIT n        ends with code n
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(2048)

using namespace hub::pc;

namespace {

void Write(const uint8_t* data, size_t n) {
  Scratch buf(n ? n : 1);
  std::memcpy(buf.host(), data, n);
  uint16_t done = 0;
  DosWrite(1, buf.ptr(), uint16_t(n), &done);
}
void Write(const std::string& s) { Write(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

int Run(const std::string& cmd, const std::string& arg) {
  const std::string line = arg + "\r\n";
  if (cmd == "WRITE") {
    Write(line);
  } else if (cmd == "BYTES") {
    for (char c : line) Write(reinterpret_cast<const uint8_t*>(&c), 1);
  } else if (cmd == "DOLLAR") {
    Scratch buf(line.size() + 2);
    DosPrint(Scratch::PutString(buf, line + "$"));
  } else if (cmd == "CHARS" || cmd == "RAW6") {
    for (char c : line) {
      Regs r;
      r.ax = cmd == "CHARS" ? 0x0200 : 0x0600;
      r.set_dl(uint8_t(c));
      dos::Dos(r);
    }
  } else if (cmd == "TAIL") {
    const std::string tail = dos::TailOf(ProgramPsp());
    Write("TAIL " + std::to_string(Peek8(FarPtr(ProgramPsp(), 0x80))) + " [" + tail + "]\r\n");
  } else if (cmd == "VEC") {
    const FarPtr v = GetVector(uint8_t(std::strtoul(arg.c_str(), nullptr, 16)));
    Write("VEC " + arg + " " + Hex4(v.seg) + ":" + Hex4(v.off) + "\r\n");
  } else if (cmd == "HOOK") {
    SetVector(uint8_t(std::strtoul(arg.c_str(), nullptr, 16)), FarPtr(0x1234, 0x5678));
  } else if (cmd == "BREAK") {
    Regs r;
    Int(0x23, r);
  } else if (cmd == "CTRLC") {
    SetVector(0x23, RomGate(kGateInt23));
    Regs r;
    Int(0x23, r);
  } else if (cmd == "RUN") {
    const std::string prog = arg.substr(0, arg.find(' '));
    const std::string tail = arg.size() > prog.size() ? arg.substr(prog.size()) : "";
    uint16_t word = 0;
    const uint16_t err = dos::ExecProgram(prog, tail, &word);
    Write(err ? "RUN error " + Hex4(err) + "\r\n" : "RUN " + Hex4(word) + "\r\n");
  } else if (cmd == "HANDLES") {
    Scratch dir(2550);
    const uint16_t ax = EmsHandleDirectory(dir.ptr());
    for (unsigned i = 0; EmsStatus(ax) == 0 && i < (ax & 0xFFu); ++i) {
      const uint8_t* e = dir.host() + 10 * i;
      const std::string name(reinterpret_cast<const char*>(e + 2), 8);
      if (name != std::string(8, '\0')) Write("EMS " + Hex4(unsigned(e[0] | (e[1] << 8))) + " " + name + "\r\n");
    }
  } else if (cmd == "FREE") {
    uint16_t segment = 0, largest = 0;
    DosAllocate(0xFFFF, &segment, &largest);
    Write("FREE " + Hex4(largest) + "\r\n");
  } else if (cmd == "EMSNAME" || cmd == "EMSMAP") {
    uint16_t handle = 0;
    if (EmsStatus(EmsAllocate(1, &handle))) return 2;
    if (cmd == "EMSNAME") return EmsStatus(EmsSetHandleName(handle, arg)) ? 3 : -1;
    for (uint8_t physical = 0; physical < 2; ++physical) {
      if (EmsStatus(EmsMapPage(handle, 0, physical))) return 4;
    }
    std::memset(RealAt(FarPtr(0xE000, 0), 0x8000), 0xAA, 0x8000);
  } else if (cmd == "EXIT") {
    return std::atoi(arg.c_str());
  } else {
    Write("LTOOL: unknown command " + cmd + "\r\n");
    return 1;
  }
  return -1;
}

}  // namespace

int HubMain(int, char**) {
  std::string tail = dos::TailOf(ProgramPsp());
  size_t pos = 0;
  while (pos <= tail.size()) {
    size_t end = tail.find(';', pos);
    if (end == std::string::npos) end = tail.size();
    std::string part = tail.substr(pos, end - pos);
    pos = end + 1;
    const size_t a = part.find_first_not_of(' ');
    if (a == std::string::npos) continue;
    part = part.substr(a);
    const std::string cmd = part.substr(0, part.find(' '));
    const std::string arg = part.size() > cmd.size() ? part.substr(cmd.size() + 1) : "";
    if (int code = Run(cmd, arg); code >= 0) return code;
  }
  return 0;
}
