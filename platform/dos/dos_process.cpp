#include "platform/dos/dos_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_process.h"
#include "platform/dos/mz_overlay.h"
#include "platform/dos/program_file.h"
#include "platform/machine/fault.h"
#include "platform/machine/memory.h"
#include "platform/machine/run_group.h"
#include "platform/machine/scratch.h"

namespace hub::pc::dos {
namespace {

constexpr uint16_t kMaxEnvironment = 0x8000;  // DOS refuses larger blocks (error 0Ah)

FarPtr Psp(uint16_t psp, uint16_t field) { return FarPtr(psp, field); }

// Builds a PSP at segment psp for a block ending at top.
void BuildPsp(uint16_t psp, uint16_t parent, uint16_t env, uint16_t top) {
  uint8_t* b = RealAt(FarPtr(psp, 0), 256);
  std::memset(b, 0, 256);
  b[0] = 0xCD;
  b[1] = 0x20;
  Poke16(Psp(psp, kPspTopOfMemory), top);
  PokeFar(Psp(psp, kPspInt22), GetVector(0x22));
  PokeFar(Psp(psp, kPspInt23), GetVector(0x23));
  PokeFar(Psp(psp, kPspInt24), GetVector(0x24));
  Poke16(Psp(psp, kPspParent), parent);
  std::memset(b + kPspJft, kJftUnused, kJftSize);
  Poke16(Psp(psp, kPspEnvironment), env);
  Poke16(Psp(psp, kPspJftSize), kJftSize);
  PokeFar(Psp(psp, kPspJftPointer), FarPtr(psp, kPspJft));
  PokeFar(Psp(psp, kPspPrevious), FarPtr(0xFFFF, 0xFFFF));
  b[kPspDosCall] = 0xCD;
  b[kPspDosCall + 1] = 0x21;
  b[kPspDosCall + 2] = 0xCB;
  b[kPspTail + 1] = 0x0D;
}

// Environment strings of a block, and the offset just past their final NUL; false when unterminated.
bool ScanEnvironment(uint16_t envSeg, std::vector<std::string>* vars, uint16_t* end) {
  uint16_t off = 0;
  for (;;) {
    if (off >= kMaxEnvironment) return false;
    std::string s;
    while (true) {
      if (off >= kMaxEnvironment) return false;
      uint8_t c = Peek8(FarPtr(envSeg, off++));
      if (!c) break;
      s.push_back(char(c));
    }
    if (s.empty()) break;
    if (vars) vars->push_back(s);
  }
  *end = off;
  return true;
}

// Copies the strings of srcSeg (or none) into a new block, followed by the program path. The
// block belongs to the current program until EXEC gives it to the child.
uint16_t MakeEnvironment(uint16_t srcSeg, const std::string& programPath, uint16_t* outSeg) {
  std::vector<uint8_t> bytes;
  if (srcSeg) {
    uint16_t end = 0;
    if (!ScanEnvironment(srcSeg, nullptr, &end)) return kErrBadEnvironment;
    bytes.resize(end);
    CopyFromReal(bytes.data(), FarPtr(srcSeg, 0), end);
  } else {
    bytes = {0};
  }
  bytes.push_back(1);
  bytes.push_back(0);
  bytes.insert(bytes.end(), programPath.begin(), programPath.end());
  bytes.push_back(0);
  if (bytes.size() > kMaxEnvironment) return kErrBadEnvironment;
  MemResult m = Allocate(uint16_t((bytes.size() + 15) / 16), State().currentPsp);
  if (m.error) return m.error;
  CopyToReal(FarPtr(m.segment, 0), bytes.data(), bytes.size());
  *outSeg = m.segment;
  return 0;
}

// DOS's clean-up of a program that ends: handles, vectors, memory, current PSP.
void CleanUp(uint16_t psp, bool closeHost, bool resident, uint16_t keepParagraphs) {
  CloseAllHandles(psp, closeHost);
  SetVector(0x22, PeekFar(Psp(psp, kPspInt22)));
  SetVector(0x23, PeekFar(Psp(psp, kPspInt23)));
  SetVector(0x24, PeekFar(Psp(psp, kPspInt24)));
  if (resident) {
    Resize(psp, keepParagraphs < 6 ? 6 : keepParagraphs);
    FreeOwnedBy(psp, psp);
  } else {
    FreeOwnedBy(psp);
  }
  State().currentPsp = Peek16(Psp(psp, kPspParent));
}

struct ExecRequest {
  std::string path;       // as given
  uint16_t envSeg = 0;
  FarPtr tail;            // length byte, text, CR
  FarPtr fcb1, fcb2;
  std::string host;       // set: run this host file under the DOS name `path`
};

// 4B00h: returns 0 with the child's return word stored, or a DOS error.
uint16_t DoExec(const ExecRequest& req) {
  DosState& s = State();
  ResolvedPath rp;
  if (req.host.empty()) {
    rp = ResolvePath(req.path);
    if (rp.error) return rp.error;
    if (rp.device != DeviceId::None || rp.isDir) return kErrAccessDenied;
    if (!rp.exists) return kErrFileNotFound;
  } else {
    rp.dosPath = req.path;
    rp.host = req.host;
  }
  ProgramFileInfo info = InspectProgramFile(rp.host);
  if (info.kind == ProgramKind::Invalid) return kErrBadFormat;

  const uint16_t parent = s.currentPsp;
  const uint16_t srcEnv = req.envSeg ? req.envSeg : Peek16(Psp(parent, kPspEnvironment));
  uint16_t envSeg = 0;
  if (uint16_t err = MakeEnvironment(srcEnv, rp.dosPath, &envSeg)) return err;

  MemResult probe = Allocate(0xFFFF, parent);
  uint16_t need = uint16_t(16 + (info.dataSize + 15) / 16);
  if (probe.error != kErrNoMemory || probe.largest < need) {
    Free(envSeg);
    return probe.error == kErrMcbDestroyed ? kErrMcbDestroyed : kErrNoMemory;
  }
  MemResult block = Allocate(probe.largest, parent);
  if (block.error) {
    Free(envSeg);
    return block.error;
  }
  const uint16_t psp = block.segment;
  SetBlockOwner(psp, psp);
  SetBlockOwner(envSeg, psp);
  std::string name = rp.dosPath.substr(rp.dosPath.rfind('\\') + 1);
  SetBlockName(psp, name.c_str());

  BuildPsp(psp, parent, envSeg, uint16_t(psp + probe.largest));
  PokeFar(Psp(psp, kPspInt22), RomGate(kGateInt22));
  // Handles: each inheritable one of the parent is shared with the child.
  for (uint16_t h = 0; h < kJftSize; ++h) {
    int e = HandleEntry(parent, h);
    if (e >= 0 && !Sft(e).noInherit) {
      SetHandleEntry(psp, h, uint8_t(e));
      AddRef(e);
    }
  }
  uint8_t tailLen = Peek8(req.tail);
  if (tailLen > 126) tailLen = 126;
  CopyToReal(Psp(psp, kPspTail + 1), RealAt(req.tail + 1, tailLen), tailLen);
  Poke8(Psp(psp, kPspTail), tailLen);
  Poke8(Psp(psp, uint16_t(kPspTail + 1 + tailLen)), 0x0D);
  if (!req.fcb1.null()) CopyToReal(Psp(psp, kPspFcb1), RealAt(req.fcb1, 16), 16);
  if (!req.fcb2.null()) CopyToReal(Psp(psp, kPspFcb2), RealAt(req.fcb2, 16), 16);

  const FarPtr savedDta = s.dta;
  s.currentPsp = psp;
  s.dta = FarPtr(psp, kPspTail);
  s.terminatedPsp = 0;

  Spawned sp;
  bool started = info.kind == ProgramKind::Ours ? SpawnOurs(rp.host, &sp) : SpawnOutside(rp.host, psp, &sp);
  if (!started) {
    CleanUp(psp, true, false, 0);
    s.dta = savedDta;
    return kErrBadFormat;
  }
  const uint8_t depth = s.runningDepth;
  if (depth < std::size(s.runningPids)) s.runningPids[depth] = sp.pid;
  s.runningDepth = uint8_t(depth + 1);
  if (sp.outPipe >= 0) PumpOutput(sp);
  int status = WaitFor(sp.pid);
  s.runningDepth = depth;

  uint16_t word;
  if (info.kind == ProgramKind::Ours && s.terminatedPsp == psp) {
    word = s.returnWord;
  } else {
    // The child ended without DOS's termination (an outside program, or one of
    // ours that died): DOS's clean-up happens here.
    if (status >= 0 && WIFEXITED(status)) {
      word = uint16_t(WEXITSTATUS(status) & 0xFF);
    } else {
      word = kSignalReturnWord;
      int sig = status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      // A run ended as a whole (its input ran out, its window closed) needs no note per program.
      if (RunEndReason() == RunEnd::None) ConsoleLogNote("hubpc: " + name + " ended by signal SIG" + SignalName(sig));
    }
    if (State().currentPsp == psp || s.terminatedPsp != psp) {
      State().currentPsp = psp;
      CleanUp(psp, false, false, 0);
    }
  }
  s.currentPsp = parent;
  s.dta = savedDta;
  s.lastChildWord = word;
  return 0;
}

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn4BExec(Regs& r) {
  std::string path = PeekString(FarPtr(r.ds, r.dx), 128);
  FarPtr pb(r.es, r.bx);
  uint16_t err;
  if (r.al() == 0x00) {
    ExecRequest req;
    req.path = path;
    req.envSeg = Peek16(pb);
    req.tail = PeekFar(pb + 2);
    req.fcb1 = PeekFar(pb + 6);
    req.fcb2 = PeekFar(pb + 10);
    err = DoExec(req);
  } else if (r.al() == 0x03) {
    err = LoadOverlay(path, Peek16(pb), Peek16(pb + 2));
  } else {
    err = kErrInvalidFunction;
  }
  if (err) return Fail(r, err);
  Succeed(r);
}

void Fn4CExit(Regs& r) { Terminate(r.al(), kTermNormal); }
void Fn00Exit(Regs&) { Terminate(0, kTermNormal); }
void Fn31Resident(Regs& r) { Terminate(r.al(), kTermResident, r.dx); }
void Fn4DReturnCode(Regs& r) {
  r.ax = State().lastChildWord;
  State().lastChildWord = 0;
  Succeed(r);
}

namespace {

void Int20Gate(GateCall&) { Terminate(0, kTermNormal); }
HUB_GATE(kGateInt20, Int20Gate)
void Int22Gate(GateCall&) { Fault("the terminate address (INT 22h) was called directly"); }
HUB_GATE(kGateInt22, Int22Gate)
// DOS's own Ctrl-C handler ends the program with termination type 1.
void Int23Gate(GateCall&) { Terminate(0, kTermCtrlC); }
HUB_GATE(kGateInt23, Int23Gate)
// With no command interpreter to ask the user, a critical error fails the call.
void Int24Gate(GateCall& c) { c.regs.set_al(3); }
HUB_GATE(kGateInt24, Int24Gate)
void Int00Gate(GateCall&) {
  ConsoleWrite("\r\nDivide overflow\r\n");
  Terminate(0xFF, kTermNormal);
}
HUB_GATE(kGateInt00, Int00Gate)

}  // namespace

void CreateRootProgram() {
  DosState& s = State();
  MemResult env = Allocate(2, kOwnerDos);
  Poke16(FarPtr(env.segment, 0), 0);
  MemResult psp = Allocate(16, kOwnerDos);
  SetBlockOwner(psp.segment, psp.segment);
  SetBlockOwner(env.segment, psp.segment);
  SetBlockName(psp.segment, "HUBPC");
  BuildPsp(psp.segment, psp.segment, env.segment, uint16_t(psp.segment + 16));
  s.rootPsp = psp.segment;
  s.currentPsp = psp.segment;
  s.dta = FarPtr(psp.segment, kPspTail);
  int con = OpenDevice(DeviceId::Con);
  int aux = OpenDevice(DeviceId::Aux);
  int prn = OpenDevice(DeviceId::Prn);
  Sft(con).refs = 3;
  SetHandleEntry(psp.segment, 0, uint8_t(con));
  SetHandleEntry(psp.segment, 1, uint8_t(con));
  SetHandleEntry(psp.segment, 2, uint8_t(con));
  SetHandleEntry(psp.segment, 3, uint8_t(aux));
  SetHandleEntry(psp.segment, 4, uint8_t(prn));
}

void SetRootEnvironment(const std::vector<std::string>& vars) {
  DosState& s = State();
  std::vector<uint8_t> bytes;
  for (const std::string& v : vars) {
    bytes.insert(bytes.end(), v.begin(), v.end());
    bytes.push_back(0);
  }
  bytes.push_back(0);
  if (bytes.size() == 1) bytes.push_back(0);
  uint16_t old = Peek16(Psp(s.rootPsp, kPspEnvironment));
  if (old) Free(old);
  MemResult m = Allocate(uint16_t((bytes.size() + 15) / 16), s.rootPsp);
  if (m.error) Fault("no memory for the root environment");
  CopyToReal(FarPtr(m.segment, 0), bytes.data(), bytes.size());
  Poke16(Psp(s.rootPsp, kPspEnvironment), m.segment);
}

[[noreturn]] void Terminate(uint8_t code, uint8_t type, uint16_t keepParagraphs) {
  DosState& s = State();
  const uint16_t psp = s.currentPsp;
  std::fflush(nullptr);
  if (psp != s.rootPsp) {
    CleanUp(psp, true, type == kTermResident, keepParagraphs);
    s.returnWord = uint16_t((type << 8) | code);
    s.terminatedPsp = psp;
  }
  _exit(code);
}

void KillRunningPrograms() {
  DosState& s = State();
  for (int i = std::min<int>(s.runningDepth, int(std::size(s.runningPids))) - 1; i >= 0; --i) {
    if (s.runningPids[i] > 0) kill(s.runningPids[i], SIGKILL);
  }
}

uint16_t ExecProgram(const std::string& dosPath, const std::string& tail, uint16_t* returnWord) {
  return ExecHostProgram("", dosPath, tail, returnWord);
}

uint16_t ExecHostProgram(const std::string& host, const std::string& dosPath, const std::string& tail,
                         uint16_t* returnWord) {
  std::string t = tail.substr(0, 126);
  Scratch area(256);
  uint8_t* b = area.host();
  std::memset(b, 0, 256);
  b[0] = uint8_t(t.size());
  std::memcpy(b + 1, t.data(), t.size());
  b[1 + t.size()] = 0x0D;
  ExecRequest req;
  req.path = dosPath;
  req.tail = area.ptr();
  req.host = host;
  uint16_t err = DoExec(req);
  if (!err && returnWord) {
    *returnWord = State().lastChildWord;
    State().lastChildWord = 0;
  }
  return err;
}

std::vector<std::string> EnvironmentOf(uint16_t psp) {
  std::vector<std::string> vars;
  uint16_t end = 0;
  uint16_t env = Peek16(Psp(psp, kPspEnvironment));
  if (env) ScanEnvironment(env, &vars, &end);
  return vars;
}

std::string ProgramPathOf(uint16_t psp) {
  uint16_t env = Peek16(Psp(psp, kPspEnvironment));
  uint16_t end = 0;
  if (!env || !ScanEnvironment(env, nullptr, &end)) return "";
  if (Peek16(FarPtr(env, end)) != 1) return "";
  return PeekString(FarPtr(env, uint16_t(end + 2)), 128);
}

std::string TailOf(uint16_t psp) {
  uint8_t n = Peek8(Psp(psp, kPspTail));
  if (n > 126) n = 126;
  std::string s(n, '\0');
  CopyFromReal(s.data(), Psp(psp, kPspTail + 1), n);
  return s;
}

}  // namespace hub::pc::dos
