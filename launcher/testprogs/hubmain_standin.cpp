// HUBMain.EXE for the launcher's tests: a stand-in shell that binds to the
// shared area and drives chains through the library's HUB interface the way
// the shell does (chain header and commands, memory image to EMS or to the
// image file, far call of Chain). Its commands come from a plan: the command
// tail is "@file" (one command per line) or commands separated by ";":
//   BEGIN id capture mode   a new chain ("-" for no capture file)
//   ADD text                one command text (at most 128 characters kept)
//   RUN                     saves the image, calls Chain; prints
//                           "RESULT rrrr STEPS n IMAGE OK|BAD"
//   SHOW                    prints the area's fields
//   HANDLES                 prints "EMS hhhh name" for each named EMS handle
//   TRACE file              writes the stand-in driver's trace to file
//   VECTOR n seg off        sets vector n (hex)
//   GETVEC n                prints "VEC n ssss:oooo"
//   BFN name dir            far-calls BuildFileName; prints "BFN result"
//   EXISTS path             prints "EXISTS path yes|no"
//   GRAPHICS                opens graphics through the driver's slot 0
//   WAITKEY                 waits for a key (function 08h)
//   DRAWS                   prints "DRAWS yes" when the driver implements the
//                           box's slots (6, 8, 28, 37, 43), else "DRAWS no"
//   EXIT n                  ends with code n
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/shared_area.h"
#include "launcher/testing/test_driver_rig.h"
#include "lib/dos_services.h"
#include "lib/hub_interface.h"
#include "lib/image_swap.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"

// Large enough that the image takes two full 16 KB pieces and a rest.
constexpr uint32_t kStandInData = 40000;
HUBPC_PROGRAM(kStandInData)

using namespace hub::pc;
using hub::launcher::AreaAt;
using hub::launcher::HubSharedArea;

namespace {

uint16_t gArea = 0;
unsigned gRuns = 0;

void Write(uint16_t handle, const std::string& text) { DosWriteText(handle, text); }
void Print(const std::string& line) { Write(1, line + "\r\n"); }

std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

std::string Field(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }

[[noreturn]] void Fatal(const std::string& what, uint16_t code) {
  Print("HUBMAIN: " + what + " failed (" + Hex4(code) + ")");
  Regs r;
  r.ax = uint16_t(0x4C00 | (code & 0xFF));
  dos::Dos(r);
  __builtin_unreachable();
}

uint16_t Ems(Regs& r) {
  Int(0x67, r);
  return r.ah();
}

// "HUBMAIN must be launched by HUB" unless HUBSEG names the area.
bool Bind() {
  hub::lib::InitHubInterface();
  if (!hub::lib::HUBInitComm()) return false;
  gArea = hub::lib::HubArea().seg;
  return true;
}

// The data area (past the library's hook area) holds a pattern while the
// chain runs; the children overwrite that memory, and the restored image must
// bring it back.
constexpr uint32_t kPatternStart = hub::lib::kLibraryAreaSize;
uint8_t PatternByte(uint32_t i) { return uint8_t(i * 7 + gRuns * 13 + (i >> 8)); }

void Run() {
  ++gRuns;
  uint8_t* data = RealAt(ProgramData(), kStandInData);
  for (uint32_t i = kPatternStart; i < kStandInData; ++i) data[i] = PatternByte(i);
  hub::lib::SwapAndRunChain(hub::lib::HubArea());
  data = RealAt(ProgramData(), kStandInData);
  uint32_t bad = kPatternStart;
  while (bad < kStandInData && data[bad] == PatternByte(bad)) ++bad;
  const HubSharedArea& a = AreaAt(gArea);
  Print("RESULT " + Hex4(a.chainResult) + " STEPS " + std::to_string(a.chainStepsDone) + " IMAGE " +
        (bad == kStandInData ? std::string("OK") : "BAD at " + std::to_string(bad)));
}

void Show() {
  const HubSharedArea& a = AreaAt(gArea);
  std::ostringstream o;
  o << "AREA HUBSEG=" << Hex4(gArea) << " VERSION=" << Hex4(a.layoutVersion) << " EMS=" << int(a.emsAvailable)
    << " IMGEMS=" << int(a.shellImageInEms) << " HANDLE=" << Hex4(a.shellEmsHandle)
    << " LIST=" << Hex4(a.chainListStart) << " RESERVED=" << Hex4(a.reserved186) << "," << Hex4(a.reserved188) << ","
    << Hex4(a.reserved18A) << " LOADSEG=" << Hex4(a.driverLoadSegment) << " LOADED=" << Hex4(a.driverLoaded)
    << " SLOTS=" << Hex4(a.driverSlotTable.seg) << ":" << Hex4(a.driverSlotTable.off)
    << " COLOURS=" << a.driverColourCount << "\r\n";
  o << "AREA HUB=" << Field(a.hubDir, 64) << " EXE=" << Field(a.exeDir, 64) << " PROJ=" << Field(a.projDir, 64)
    << "\r\n";
  o << "AREA CFGDRV=" << Field(a.configuredDriverPath, 64) << " DRV=" << Field(a.loadedDriverPath, 64)
    << " IMG=" << Field(a.imageFilePath, 130);
  Print(o.str());
}

void Handles() {
  Scratch dir(2550);
  Regs r;
  r.ax = 0x5400;
  r.es = dir.ptr().seg;
  r.di = dir.ptr().off;
  if (Ems(r)) return Print("EMS none");
  for (unsigned i = 0; i < r.al(); ++i) {
    const uint8_t* e = dir.host() + 10 * i;
    std::string name(reinterpret_cast<const char*>(e + 2), 8);
    if (name.find_first_not_of(std::string(1, '\0')) == std::string::npos) continue;
    Print("EMS " + Hex4(unsigned(e[0] | (e[1] << 8))) + " " + name);
  }
}

void WriteFile(const std::string& path, const std::string& content) {
  Scratch name(path.size() + 1);
  Regs c;
  c.ax = 0x3C00;
  c.cx = 0;
  c.ds = Scratch::PutString(name, path).seg;
  c.dx = name.ptr().off;
  dos::Dos(c);
  if (c.carry()) return;
  Write(c.ax, content);
  Regs cl;
  cl.ax = 0x3E00;
  cl.bx = c.ax;
  dos::Dos(cl);
}

bool Exists(const std::string& path) {
  Scratch name(path.size() + 1);
  Regs o;
  o.ax = 0x3D00;
  o.ds = Scratch::PutString(name, path).seg;
  o.dx = name.ptr().off;
  dos::Dos(o);
  if (o.carry()) return false;
  Regs cl;
  cl.ax = 0x3E00;
  cl.bx = o.ax;
  dos::Dos(cl);
  return true;
}

std::string ReadPlan(const std::string& path) {
  Scratch name(path.size() + 1);
  Regs o;
  o.ax = 0x3D00;
  o.ds = Scratch::PutString(name, path).seg;
  o.dx = name.ptr().off;
  dos::Dos(o);
  if (o.carry()) Fatal("opening the plan " + path, o.ax);
  std::string text;
  Scratch buf(4096);
  for (;;) {
    Regs r;
    r.ax = 0x3F00;
    r.bx = o.ax;
    r.cx = 4096;
    r.ds = buf.ptr().seg;
    r.dx = buf.ptr().off;
    dos::Dos(r);
    if (r.carry() || r.ax == 0) break;
    text.append(reinterpret_cast<const char*>(buf.host()), r.ax);
  }
  return text;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

int Execute(const std::string& line) {
  const size_t a = line.find_first_not_of(' ');
  if (a == std::string::npos) return -1;
  const std::string rest = line.substr(a);
  const std::string cmd = rest.substr(0, rest.find(' '));
  const std::string arg = rest.size() > cmd.size() ? rest.substr(cmd.size() + 1) : "";
  const std::vector<std::string> w = Words(arg);
  auto hex = [](const std::string& s) { return unsigned(std::strtoul(s.c_str(), nullptr, 16)); };
  if (cmd == "BEGIN" && w.size() == 3) {
    hub::lib::BeginChain(w[0], w[1] == "-" ? "" : w[1], uint16_t(std::atoi(w[2].c_str())));
  } else if (cmd == "ADD") {
    if (!hub::lib::AddChainCommand(arg)) Print("HUBMAIN: the chain list is full");
  } else if (cmd == "RUN") {
    Run();
  } else if (cmd == "SHOW") {
    Show();
  } else if (cmd == "HANDLES") {
    Handles();
  } else if (cmd == "TRACE" && w.size() == 1) {
    WriteFile(w[0], hub::launcher::testing::ReadTrace(AreaAt(gArea).driverSlotTable.seg));
  } else if (cmd == "VECTOR" && w.size() == 3) {
    SetVector(uint8_t(hex(w[0])), FarPtr(uint16_t(hex(w[1])), uint16_t(hex(w[2]))));
  } else if (cmd == "GETVEC" && w.size() == 1) {
    const FarPtr v = GetVector(uint8_t(hex(w[0])));
    Print("VEC " + w[0] + " " + Hex4(v.seg) + ":" + Hex4(v.off));
  } else if (cmd == "BFN" && w.size() == 2) {
    Scratch name(w[0].size() + 1), dir(w[1].size() + 1);
    Regs r;
    const FarPtr n = Scratch::PutString(name, w[0]);
    const FarPtr d = Scratch::PutString(dir, w[1]);
    r.ds = n.seg;
    r.si = n.off;
    r.es = d.seg;
    r.di = d.off;
    FarCall(AreaAt(gArea).buildFileNameEntry, r, {});
    const bool kept = r.ds == n.seg && r.si == n.off && r.es == d.seg && r.di == d.off;
    Print("BFN " + PeekString(AreaAt(gArea).buildFileNameResult, 65) + (kept ? "" : " (registers changed)"));
  } else if (cmd == "EXISTS" && w.size() == 1) {
    Print("EXISTS " + w[0] + (Exists(w[0]) ? " yes" : " no"));
  } else if (cmd == "GRAPHICS") {
    const FarPtr table = AreaAt(gArea).driverSlotTable;
    Scratch out(4);
    Regs r;
    FarCall(FarPtr(table.seg, Peek16(table)), r,
            {out.ptr().seg, out.ptr().off, 1, out.ptr().seg, uint16_t(out.ptr().off + 2)});
    const uint8_t status = Peek8(out.ptr() + 2);
    // As the shell does after binding the driver: the whole screen as the
    // clip window at scale 1, since the driver's state persists between programs.
    Scratch size(4);
    auto slot = [&](unsigned k, std::initializer_list<uint16_t> args) {
      Regs s;
      FarCall(FarPtr(table.seg, Peek16(table + int(2 * k))), s, args);
    };
    slot(6, {size.ptr().seg, size.ptr().off, size.ptr().seg, uint16_t(size.ptr().off + 2)});
    slot(10, {1});
    slot(11, {0, 0, Peek16(size.ptr()), Peek16(size.ptr() + 2)});
    slot(12, {0, 0});
    Print("GRAPHICS " + std::to_string(status));
  } else if (cmd == "DRAWS") {
    const FarPtr table = AreaAt(gArea).driverSlotTable;
    bool all = true;
    for (unsigned slot : {6u, 8u, 28u, 37u, 43u}) all &= IsGateAt(FarPtr(table.seg, Peek16(table + int(2 * slot))));
    Print(std::string("DRAWS ") + (all ? "yes" : "no"));
  } else if (cmd == "WAITKEY") {
    Regs r;
    r.ax = 0x0800;
    dos::Dos(r);
  } else if (cmd == "EXIT") {
    return std::atoi(arg.c_str());
  } else {
    Print("HUBMAIN: bad command " + line);
    return 99;
  }
  return -1;
}

}  // namespace

int HubMain(int, char**) {
  if (!Bind()) {
    Print("HUBMAIN must be launched by HUB");
    return 19;
  }
  std::string tail = dos::TailOf(ProgramPsp());
  const size_t a = tail.find_first_not_of(' ');
  tail = a == std::string::npos ? "" : tail.substr(a);
  std::string plan;
  char separator = ';';
  if (!tail.empty() && tail[0] == '@') {
    plan = ReadPlan(tail.substr(1));
    separator = '\n';
  } else {
    plan = tail;
  }
  size_t pos = 0;
  while (pos < plan.size()) {
    size_t end = plan.find(separator, pos);
    if (end == std::string::npos) end = plan.size();
    std::string line = plan.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (int code = Execute(line); code >= 0) return code;
  }
  return 0;
}
