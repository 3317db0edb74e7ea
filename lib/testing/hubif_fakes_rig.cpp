#include "lib/testing/hubif_fakes_rig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/hub_interface.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/fault.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib::testing {
namespace {

using A = HubSharedArea;
using hub::pc::FarPtr;
using hub::pc::GateCall;
using hub::pc::Peek16;
using hub::pc::Peek8;
using hub::pc::Poke16;
using hub::pc::Poke8;
using hub::pc::Regs;
using hub::pc::Scratch;

constexpr uint16_t kFakeSlotCount = 0x0C;     // word: slots in the table
constexpr uint16_t kDeviceLogSegment = 0xF0;  // word in a fake device
constexpr uint16_t kDeviceGates = 0x100;
constexpr size_t kPspHandles = 0x18;          // the PSP's 20-byte handle table

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

void PutGate(std::vector<uint8_t>& b, size_t at, uint16_t gate) {
  b[at] = 0xFE;
  b[at + 1] = 0x38;
  Put16(b, at + 2, gate);
}

void Bump(FarPtr p) { Poke16(p, uint16_t(Peek16(p) + 1)); }

// Slot k of a fake image: logs the call, answers AX = 1000h + k.
void FakeSlot(GateCall& c) {
  const unsigned slot = (c.ip - kFakeSlotGates) / 4;
  const uint16_t log = Peek16(FarPtr(c.cs, kFakeLogSegment));
  Bump(FarPtr(log, uint16_t(kLogSlotCalls + 2 * slot)));
  Poke16(FarPtr(log, kLogLastSlot), uint16_t(slot));
  Poke16(FarPtr(log, kLogLastArgCount), uint16_t(c.nargs));
  for (unsigned i = 0; i < c.nargs && i < 10; ++i) Poke16(FarPtr(log, uint16_t(kLogLastArgs + 2 * i)), c.Arg(i));
  c.regs.ax = uint16_t(kFakeSlotResult + slot);
  c.RetAll();
}
HUB_GATE(kGateFakeDriverSlot, FakeSlot)

// The image entry: fills the DriverEntryRecord as a display driver (or, with
// 57 slots, a formatter) does.
void FakeEntry(GateCall& c) {
  const FarPtr record = c.FarArg(0);
  const uint16_t log = Peek16(FarPtr(c.cs, kFakeLogSegment));
  const uint16_t magic = Peek16(record + 6);
  Bump(FarPtr(log, kLogEntryCalls));
  Poke16(FarPtr(log, kLogEntryMagic), magic);
  const bool display = Peek16(FarPtr(c.cs, kFakeSlotCount)) == 52;
  if (display && (magic == 0xA55A || magic == 0xA55B)) Poke16(record + 8, Peek16(FarPtr(c.cs, kFakeColourCount)));
  Poke16(record, display ? 13 : 4);
  Poke16(record + 2, kFakeTableOffset);
  Poke16(record + 4, c.cs);
  c.regs.ax = Peek16(FarPtr(c.cs, kFakeEntryParagraphs));
  c.RetAll();
}
HUB_GATE(kGateFakeDriverEntry, FakeEntry)

void FakeDeviceEntry(GateCall& c) {
  const uint16_t log = Peek16(FarPtr(c.cs, kDeviceLogSegment));
  Bump(FarPtr(log, kLogDeviceCalls));
  Poke16(FarPtr(log, kLogDeviceEntry), uint16_t((c.ip - kDeviceGates) / 4));
  Poke16(FarPtr(log, kLogDeviceBx), c.regs.bx);
  Poke16(FarPtr(log, kLogDeviceEs), c.regs.es);
  c.RetAll();
}
HUB_GATE(kGateFakeDevice, FakeDeviceEntry)

// The launcher's BuildFileName: DS:SI name, ES:DI directory prefix.
void FakeBuildFileName(GateCall& c) {
  const std::string name = hub::pc::PeekString(FarPtr(c.regs.ds, c.regs.si), 128);
  const std::string dir = hub::pc::PeekString(FarPtr(c.regs.es, c.regs.di), 64);
  Bump(FarPtr(c.cs, kResidentBuildCalls));
  const bool asIs = !name.empty() && (name[0] == '\\' || name[0] == '.' || (name.size() > 1 && name[1] == ':'));
  const std::string path = (asIs ? name : dir + name).substr(0, 64);
  hub::pc::PokeString(FarPtr(c.cs, kResidentResult), path);
  c.RetAll();
}
HUB_GATE(kGateFakeBuildFileName, FakeBuildFileName)

void Print(const std::string& line) {
  const std::string text = line + "\r\n";
  Scratch buf(text.size());
  std::memcpy(buf.host(), text.data(), text.size());
  Regs r;
  r.ax = 0x4000;
  r.bx = 1;
  r.cx = uint16_t(text.size());
  r.ds = buf.ptr().seg;
  r.dx = buf.ptr().off;
  hub::pc::dos::Dos(r);
}

std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

bool Call(Regs& r) {
  r.set_carry(true);
  hub::pc::dos::Dos(r);
  return !r.carry();
}

void MapWindow(FarPtr area, uint16_t page) {
  Regs r;
  r.ax = 0x4402;
  r.bx = page;
  r.dx = Peek16(area + A::shellEmsHandle);
  hub::pc::Int(0x67, r);
  if (r.ah()) hub::pc::Fault("fake Chain: EMS map of page " + std::to_string(page) + " failed");
}

// Reads (or, with `into`, reads into memory from into:0 on) the whole image file.
std::vector<uint8_t> ReadImageFile(FarPtr area, bool* ok, uint16_t into = 0) {
  std::vector<uint8_t> bytes;
  Regs o;
  o.ax = 0x3D00;
  o.ds = area.seg;
  o.dx = uint16_t(area.off + A::imageFilePath);
  *ok = Call(o);
  if (!*ok) return bytes;
  Scratch buf(0x4000);
  for (uint16_t piece = 0;; ++piece) {
    const FarPtr to = into ? FarPtr(uint16_t(into + piece * 0x400), 0) : buf.ptr();
    Regs r;
    r.ax = 0x3F00;
    r.bx = o.ax;
    r.cx = 0x4000;
    r.ds = to.seg;
    r.dx = to.off;
    if (!Call(r)) *ok = false;
    if (!*ok || r.ax == 0) break;
    const uint8_t* got = hub::pc::RealAt(to, r.ax);
    bytes.insert(bytes.end(), got, got + r.ax);
    if (r.ax < 0x4000) break;
  }
  Regs c;
  c.ax = 0x3E00;
  c.bx = o.ax;
  Call(c);
  return bytes;
}

void FakeChain(GateCall& c) {
  const FarPtr area(Peek16(FarPtr(c.cs, kResidentAreaSegment)), 0);
  Regs p;
  p.ax = 0x6200;
  hub::pc::dos::Dos(p);
  const uint16_t psp = p.bx;
  const uint16_t paragraphs = Peek16(area + A::shellParagraphs);
  if (Peek16(area + A::shellPsp) == psp && paragraphs == Peek16(FarPtr(uint16_t(psp - 1), 3))) {
    Print("CHAIN PSP OK");
  } else {
    Print("CHAIN PSP WRONG " + Hex4(Peek16(area + A::shellPsp)) + " " + Hex4(paragraphs));
  }
  const uint32_t bytes = uint32_t(paragraphs) * 16;
  const uint8_t* memory = hub::pc::RealAt(FarPtr(psp, 0), bytes);
  const bool inEms = Peek8(area + A::shellImageInEms) != 0;
  const FarPtr window(area.seg, 0x8000);
  if (inEms) {
    bool same = true;
    const unsigned pages = (bytes + 0x3FFF) / 0x4000;
    for (unsigned n = 0; n < pages; ++n) {
      MapWindow(area, uint16_t(n));
      const uint32_t len = std::min<uint32_t>(0x4000, bytes - n * 0x4000);
      if (std::memcmp(hub::pc::RealAt(window, len), memory + n * 0x4000, len) != 0) same = false;
    }
    Print(same ? "CHAIN IMAGE EMS MATCH " + std::to_string(pages) : "CHAIN IMAGE EMS DIFFERS");
  } else {
    bool ok = false;
    const std::vector<uint8_t> file = ReadImageFile(area, &ok);
    // The image was written while its file was open, so the PSP's handle
    // table in it holds that handle, which the shell closed since.
    std::string diff;
    int openHandles = 0;
    for (size_t i = 0; ok && i < file.size() && i < bytes; ++i) {
      if (file[i] == memory[i]) continue;
      const bool imageHandle = i >= kPspHandles && i < kPspHandles + 20 && memory[i] == 0xFF && openHandles++ == 0;
      if (!imageHandle) diff += " " + Hex4(unsigned(i)) + ":" + Hex4(file[i]) + "/" + Hex4(memory[i]);
    }
    const bool same = ok && file.size() == bytes && diff.empty();
    Print(same ? "CHAIN IMAGE FILE MATCH " + std::to_string(file.size())
               : "CHAIN IMAGE FILE DIFFERS " + std::to_string(file.size()) + diff);
  }

  // The shell shrinks to its PSP; what the chained programs get overwrites the rest.
  Regs s;
  s.ax = 0x4A00;
  s.es = psp;
  s.bx = 0x10;
  if (!Call(s)) Print("CHAIN SHRINK FAILED " + Hex4(s.ax));
  if (paragraphs > 0x11) std::memset(hub::pc::RealAt(FarPtr(uint16_t(psp + 0x11), 0), (paragraphs - 0x11) * 16u), 0xE5,
                                     (paragraphs - 0x11) * 16u);
  uint16_t current = Peek16(area + A::chainListStart);
  const uint16_t end = Peek16(area + A::chainListEnd);
  uint16_t result = 0, steps = 0;
  while (current < end) {
    const std::string command = hub::pc::PeekString(area + current, 200);
    current = uint16_t(current + command.size() + 1);
    const size_t blank = command.find(' ');
    const std::string name = command.substr(0, blank);
    const std::string tail = blank == std::string::npos ? "" : command.substr(blank);
    uint16_t word = 0;
    const uint16_t err = hub::pc::dos::ExecProgram(name, tail, &word);
    result = err ? uint16_t(0x1000 + err) : word;
    Print("CHAIN RUN " + command + " " + Hex4(result));
    if (result != 0) break;
    ++steps;
  }
  Poke16(area + A::chainCurrent, current);
  Poke16(area + A::chainResult, result);
  Poke16(area + A::chainStepsDone, steps);

  Regs g;
  g.ax = 0x4A00;
  g.es = psp;
  g.bx = paragraphs;
  if (!Call(g)) hub::pc::Fault("fake Chain: the shell's block cannot grow back");
  if (inEms) {
    for (uint32_t n = 0; n * 0x4000 < bytes; ++n) {
      MapWindow(area, uint16_t(n));
      const uint32_t len = std::min<uint32_t>(0x4000, bytes - n * 0x4000);
      hub::pc::CopyToReal(FarPtr(uint16_t(psp + n * 0x400), 0), hub::pc::RealAt(window, len), len);
    }
  } else {
    // Read straight into the shell's memory through its own handle table, as
    // the launcher does.
    bool ok = false;
    ReadImageFile(area, &ok, psp);
    Regs d;
    d.ax = 0x4100;
    d.ds = area.seg;
    d.dx = uint16_t(area.off + A::imageFilePath);
    if (!ok || !Call(d)) hub::pc::Fault("fake Chain: the image file cannot be read back and deleted");
  }
  c.RetAll();
}
HUB_GATE(kGateFakeChain, FakeChain)

}  // namespace

std::vector<uint8_t> FakeDriverImage(unsigned slots, uint16_t logSegment, uint16_t colours, uint16_t paragraphs) {
  std::vector<uint8_t> b(kFakeImageBytes, 0);
  const uint16_t entry = uint16_t(kFakeTableOffset + 2 * slots);
  b[0] = 0xE9;
  Put16(b, 1, uint16_t(entry - 3));
  Put16(b, kFakeLogSegment, logSegment);
  Put16(b, kFakeColourCount, colours);
  Put16(b, kFakeSlotCount, uint16_t(slots));
  Put16(b, kFakeEntryParagraphs, paragraphs);
  for (unsigned k = 0; k < slots; ++k) {
    Put16(b, kFakeTableOffset + 2 * k, uint16_t(kFakeSlotGates + 4 * k));
    PutGate(b, kFakeSlotGates + 4 * k, kGateFakeDriverSlot);
  }
  PutGate(b, entry, kGateFakeDriverEntry);
  return b;
}

std::string FakeDriverFile(unsigned slots, uint16_t logSegment, uint16_t colours, uint16_t paragraphs) {
  std::vector<uint8_t> header(512, 0);
  const std::vector<uint8_t> image = FakeDriverImage(slots, logSegment, colours, paragraphs);
  const uint32_t total = uint32_t(header.size() + image.size());
  header[0] = 'M';
  header[1] = 'Z';
  Put16(header, 2, uint16_t(total % 512));
  Put16(header, 4, uint16_t((total + 511) / 512));
  Put16(header, 6, 1);     // one relocation
  Put16(header, 8, 32);    // header paragraphs
  Put16(header, 0x0C, 0xFFFF);
  Put16(header, 0x18, 0x1C);
  Put16(header, 0x1C, kFakeNameSegment);
  Put16(header, 0x1E, 0);
  std::string file(header.begin(), header.end());
  file.append(image.begin(), image.end());
  return file;
}

void PlaceFakeDriver(uint16_t segment, unsigned slots, uint16_t logSegment) {
  const std::vector<uint8_t> image = FakeDriverImage(slots, logSegment);
  hub::pc::CopyToReal(FarPtr(segment, 0), image.data(), image.size());
}

FarPtr FakeSlotTable(uint16_t segment) { return FarPtr(segment, kFakeTableOffset); }

void PlaceFakeDevice(uint16_t segment, unsigned entries, uint16_t logSegment) {
  std::vector<uint8_t> b(kFakeDeviceParagraphs * 16, 0);
  Put16(b, kDeviceLogSegment, logSegment);
  for (unsigned k = 0; k < entries; ++k) {
    const uint16_t gate = uint16_t(kDeviceGates + 4 * k);
    b[3 * k] = 0xE9;
    Put16(b, 3 * k + 1, uint16_t(gate - (3 * k + 3)));
    PutGate(b, gate, kGateFakeDevice);
  }
  hub::pc::CopyToReal(FarPtr(segment, 0), b.data(), b.size());
}

uint16_t AllocateBlock(uint16_t paragraphs) {
  Regs r;
  r.ax = 0x4800;
  r.bx = paragraphs;
  if (!Call(r)) return 0;
  std::memset(hub::pc::RealAt(FarPtr(r.ax, 0), uint32_t(paragraphs) * 16), 0, uint32_t(paragraphs) * 16);
  return r.ax;
}

void FillFakeArea(FarPtr area, uint16_t residentSegment, const FakeLauncherSetup& setup) {
  std::memset(hub::pc::RealAt(area, A::driverImage), 0, A::driverImage);
  Poke16(area + A::layoutVersion, A::kLayoutVersion);
  Poke8(area + A::emsAvailable, setup.ems ? 1 : 0);
  hub::pc::PokeFar(area + A::chainEntry, FarPtr(residentSegment, kResidentChainGate));
  hub::pc::PokeFar(area + A::buildFileNameEntry, FarPtr(residentSegment, kResidentBuildGate));
  hub::pc::PokeFar(area + A::buildFileNameResult, FarPtr(residentSegment, kResidentResult));
  hub::pc::PokeString(area + A::hubDir, setup.hubDir);
  hub::pc::PokeString(area + A::exeDir, setup.exeDir);
  hub::pc::PokeString(area + A::projDir, setup.projDir);
  hub::pc::PokeString(area + A::configuredDriverPath, setup.driverPath);
  hub::pc::PokeString(area + A::loadedDriverPath, setup.driverPath);
  Poke16(area + A::driverLoadSegment, uint16_t(area.seg + 0xB9));
  Poke16(area + A::driverLoaded, 0xFFFF);
  Poke16(area + A::driverColourCount, 16);
  Poke16(area + A::chainListStart, A::kChainListStart);
  Poke16(area + A::chainListEnd, A::kChainListStart);
  Poke16(area + A::chainCurrent, A::kChainListStart);
  Poke16(area + 0x186, 0x068C);
  Poke16(area + 0x188, 0x068C);
  hub::pc::PokeString(area + A::imageFilePath, setup.imageFilePath);

  const FarPtr resident(residentSegment, 0);
  std::memset(hub::pc::RealAt(resident, kResidentParagraphs * 16), 0, kResidentParagraphs * 16);
  hub::pc::WriteGate(resident + kResidentChainGate, kGateFakeChain);
  hub::pc::WriteGate(resident + kResidentBuildGate, kGateFakeBuildFileName);
  Poke16(resident + kResidentAreaSegment, area.seg);
}

}  // namespace hub::lib::testing
