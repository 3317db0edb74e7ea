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

#include "launcher/testing/test_driver_rig.h"
#include "lib/dos_services.h"
#include "lib/hub_interface.h"
#include "lib/image_swap.h"
#include "lib/shared_area.h"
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
using hub::lib::HubSharedArea;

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

[[noreturn]] void Fatal(const std::string& what, uint16_t code) {
  Print("HUBMAIN: " + what + " failed (" + Hex4(code) + ")");
  DosExit(uint8_t(code & 0xFF));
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
  const hub::lib::HubSharedArea& a = hub::lib::SharedAreaAt(gArea);
  Print("RESULT " + Hex4(a.chainResult) + " STEPS " + std::to_string(a.chainStepsDone) + " IMAGE " +
        (bad == kStandInData ? std::string("OK") : "BAD at " + std::to_string(bad)));
}

void Show() {
  const hub::lib::HubSharedArea& a = hub::lib::SharedAreaAt(gArea);
  std::ostringstream o;
  o << "AREA HUBSEG=" << Hex4(gArea) << " VERSION=" << Hex4(a.layoutVersion) << " EMS=" << int(a.emsAvailable)
    << " IMGEMS=" << int(a.shellImageInEms) << " HANDLE=" << Hex4(a.shellEmsHandle)
    << " LIST=" << Hex4(a.chainListStart) << " RESERVED=" << Hex4(a.reserved186) << "," << Hex4(a.reserved188) << ","
    << Hex4(a.reserved18A) << " LOADSEG=" << Hex4(a.driverLoadSegment) << " LOADED=" << Hex4(a.driverLoaded)
    << " SLOTS=" << Hex4(a.driverSlotTable.seg) << ":" << Hex4(a.driverSlotTable.off)
    << " COLOURS=" << a.driverColourCount << "\r\n";
  using hub::lib::FieldText;
  o << "AREA HUB=" << FieldText(a.hubDir) << " EXE=" << FieldText(a.exeDir) << " PROJ=" << FieldText(a.projDir)
    << "\r\n";
  o << "AREA CFGDRV=" << FieldText(a.configuredDriverPath) << " DRV=" << FieldText(a.loadedDriverPath)
    << " IMG=" << FieldText(a.imageFilePath);
  Print(o.str());
}

void Handles() {
  Scratch dir(2550);
  const uint16_t ax = EmsHandleDirectory(dir.ptr());
  if (EmsStatus(ax)) return Print("EMS none");
  for (unsigned i = 0; i < (ax & 0xFFu); ++i) {
    const uint8_t* e = dir.host() + 10 * i;
    std::string name(reinterpret_cast<const char*>(e + 2), 8);
    if (name.find_first_not_of(std::string(1, '\0')) == std::string::npos) continue;
    Print("EMS " + Hex4(unsigned(e[0] | (e[1] << 8))) + " " + name);
  }
}

void WriteFile(const std::string& path, const std::string& content) {
  uint16_t handle = 0;
  if (DosCreate(path, &handle)) return;
  Write(handle, content);
  DosClose(handle);
}

bool Exists(const std::string& path) {
  uint16_t handle = 0;
  if (DosOpen(path, 0, &handle)) return false;
  DosClose(handle);
  return true;
}

std::string ReadPlan(const std::string& path) {
  uint16_t handle = 0;
  if (uint16_t err = DosOpen(path, 0, &handle)) Fatal("opening the plan " + path, err);
  std::string text;
  Scratch buf(4096);
  for (;;) {
    uint16_t done = 0;
    if (DosRead(handle, buf.ptr(), 4096, &done) || done == 0) break;
    text.append(reinterpret_cast<const char*>(buf.host()), done);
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
    WriteFile(w[0], hub::launcher::testing::ReadTrace(hub::lib::SharedAreaAt(gArea).driverSlotTable.seg));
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
    FarCall(hub::lib::SharedAreaAt(gArea).buildFileNameEntry, r, {});
    const bool kept = r.ds == n.seg && r.si == n.off && r.es == d.seg && r.di == d.off;
    Print("BFN " + PeekString(hub::lib::SharedAreaAt(gArea).buildFileNameResult, 65) + (kept ? "" : " (registers changed)"));
  } else if (cmd == "EXISTS" && w.size() == 1) {
    Print("EXISTS " + w[0] + (Exists(w[0]) ? " yes" : " no"));
  } else if (cmd == "GRAPHICS") {
    const FarPtr table = hub::lib::SharedAreaAt(gArea).driverSlotTable;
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
    const FarPtr table = hub::lib::SharedAreaAt(gArea).driverSlotTable;
    bool all = true;
    for (unsigned slot : {6u, 8u, 28u, 37u, 43u}) all &= IsGateAt(FarPtr(table.seg, Peek16(table + int(2 * slot))));
    Print(std::string("DRAWS ") + (all ? "yes" : "no"));
  } else if (cmd == "WAITKEY") {
    DosReadNoEcho();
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
