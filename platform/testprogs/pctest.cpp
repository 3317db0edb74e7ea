// PCTEST.EXE: a program of ours that the platform's tests drive through its
// command tail. Commands (one per run, words separated by blanks):
//   EXIT n              end with code n
//   PRINT text          write text and CR LF to handle 1
//   ENV                 print the environment, the program path and the tail
//   EXEC prog [tail]    run prog and print "EXEC <error> <return word>"
//   CRASH               die on a signal
//   DIVIDE              divide by zero
//   CTRLC               raise INT 23h
//   RESIDENT n          terminate and stay resident with code n
//   ALLOC n             allocate n paragraphs and end without freeing them
//   REDIR file prog [tail]  create file, make it handle 1, run prog
//   EMSPEEK p off       end with the EMS frame byte at physical page p, offset off (hex)
//   EMSPOKE name l p off v  map logical page l of the named handle at p and write v (hex)
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(4096)
HUBPC_VERSION_MARKER("T1.00   01-01-1991")

using namespace hub::pc;

namespace {

void Write(uint16_t handle, const std::string& text) { DosWriteText(handle, text); }

void Print(const std::string& line) { Write(1, line + "\r\n"); }

std::string Hex(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

}  // namespace

int HubMain(int, char**) {
  std::string tail = dos::TailOf(ProgramPsp());
  size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? "" : tail.substr(start);
  std::string cmd = tail.substr(0, tail.find(' '));
  std::string rest = tail.size() > cmd.size() ? tail.substr(cmd.size() + 1) : "";

  if (cmd == "EXIT") return std::atoi(rest.c_str());
  if (cmd == "PRINT") {
    Print(rest);
    return 0;
  }
  if (cmd == "ENV") {
    for (const std::string& v : dos::EnvironmentOf(ProgramPsp())) Print("ENV " + v);
    Print("PATH " + dos::ProgramPathOf(ProgramPsp()));
    Print("TAIL [" + dos::TailOf(ProgramPsp()) + "]");
    return 0;
  }
  if (cmd == "EXEC") {
    std::string prog = rest.substr(0, rest.find(' '));
    std::string childTail = rest.size() > prog.size() ? rest.substr(prog.size()) : "";
    uint16_t word = 0;
    uint16_t err = dos::ExecProgram(prog, childTail, &word);
    Print("EXEC " + Hex(err) + " " + Hex(word));
    return 0;
  }
  if (cmd == "CRASH") {
    raise(SIGTERM);
    return 1;
  }
  if (cmd == "DIVIDE") {
    // A real divide instruction, so the processor raises the divide error.
    unsigned hi = 0, lo = 10, zero = 0;
    asm volatile("divl %2" : "+a"(lo), "+d"(hi) : "r"(zero));
    return int(lo);
  }
  if (cmd == "CTRLC") {
    Regs r;
    Int(0x23, r);
    return 0;
  }
  if (cmd == "RESIDENT") {
    Regs r;
    r.ax = uint16_t(0x3100 | (std::atoi(rest.c_str()) & 0xFF));
    r.dx = 0x20;
    dos::Dos(r);
    return 0;
  }
  if (cmd == "ALLOC") {
    Regs r;
    r.ax = 0x4800;
    r.bx = uint16_t(std::atoi(rest.c_str()));
    dos::Dos(r);
    Print("ALLOC " + Hex(r.carry() ? 0 : r.ax));
    return 0;
  }
  if (cmd == "REDIR") {
    std::string file = rest.substr(0, rest.find(' '));
    std::string run = rest.size() > file.size() ? rest.substr(file.size() + 1) : "";
    std::string prog = run.substr(0, run.find(' '));
    std::string childTail = run.size() > prog.size() ? run.substr(prog.size()) : "";
    Scratch name(128);
    Regs r;
    r.ax = 0x3C00;
    r.cx = 0;
    r.ds = Scratch::PutString(name, file).seg;
    r.dx = name.ptr().off;
    dos::Dos(r);
    if (r.carry()) return 2;
    Regs d;
    d.ax = 0x4600;
    d.bx = r.ax;
    d.cx = 1;
    dos::Dos(d);
    uint16_t word = 0;
    uint16_t err = dos::ExecProgram(prog, childTail, &word);
    return err ? 3 : word & 0xFF;
  }
  if (cmd == "EMSPEEK" || cmd == "EMSPOKE") {
    // EMSPEEK p off: print and exit with the EMS frame byte at physical page p, offset off.
    // EMSPOKE name l p off v: map logical page l of the handle named `name` at
    // physical page p (5401h, 44h) and store byte v at offset off; print and
    // exit with the status of the failing INT 67h call, or 0. Numbers are hex.
    const char* at = rest.c_str();
    std::string name;
    if (cmd == "EMSPOKE") {
      while (*at == ' ') ++at;
      while (*at && *at != ' ') name += *at++;
    }
    unsigned n[4] = {0, 0, 0, 0};
    for (unsigned& x : n) {
      char* end = nullptr;
      x = unsigned(std::strtoul(at, &end, 16));
      at = end;
    }
    const uint16_t frameSegment = 0xE000;
    if (cmd == "EMSPEEK") {
      unsigned v = Peek8(FarPtr(uint16_t(frameSegment + 0x400 * (n[0] & 3)), uint16_t(n[1])));
      Print("EMSPEEK " + Hex(v));
      return int(v);
    }
    const unsigned l = n[0], p = n[1], off = n[2], v = n[3];
    Scratch buf(8);
    std::memset(buf.host(), 0, 8);
    std::memcpy(buf.host(), name.data(), name.size() < 8 ? name.size() : 8);
    Regs r;
    r.ax = 0x5401;
    r.ds = buf.ptr().seg;
    r.si = buf.ptr().off;
    Int(0x67, r);
    if (r.ah() == 0) {
      r.ax = uint16_t(0x4400 | (p & 0xFF));
      r.bx = uint16_t(l);
      Int(0x67, r);
    }
    if (r.ah() == 0) Poke8(FarPtr(uint16_t(frameSegment + 0x400 * (p & 3)), uint16_t(off)), uint8_t(v));
    Print("EMSPOKE " + Hex(r.ah()));
    return r.ah();
  }
  Print("PCTEST: unknown command " + cmd);
  return 1;
}
