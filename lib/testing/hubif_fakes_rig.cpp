/*
 * Plays the driver, the device driver and the launcher with gates, small code stubs that call C++
 * handlers. The builders lay out images and areas in which each stub sits at a fixed offset. When
 * a program calls a stub, the handler finds its log or shared area through a word in its own code
 * segment, so no C++ variable links the two sides. FakeChain does the largest job: it checks the
 * saved shell image, wipes the shell's memory, runs the command list and then restores the shell
 * from that image.
 */
#include "lib/testing/hubif_fakes_rig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/driver_entry_record.h"
#include "lib/hub_interface.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/fault.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib::testing {
namespace {

using hub::pc::FarPtr;
using hub::pc::GateCall;
using hub::pc::Peek16;
using hub::pc::Peek8;
using hub::pc::Poke16;
using hub::pc::Poke8;
using hub::pc::Scratch;

constexpr uint16_t kFakeSlotCount = 0x0C;     // word: slots in the table
constexpr uint16_t kDeviceLogSegment = 0xF0;  // word in a fake device
constexpr uint16_t kDeviceGates = 0x100;
constexpr size_t kPspHandles = 0x18;          // the PSP's 20-byte handle table

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// A gate takes four bytes, the last two holding its number with the low byte first, which is why
// the gate offsets here step by 4.
void PutGate(std::vector<uint8_t>& b, size_t at, uint16_t gate) {
  b[at] = 0xFE;
  b[at + 1] = 0x38;
  Put16(b, at + 2, gate);
}

void Bump(FarPtr p) { Poke16(p, uint16_t(Peek16(p) + 1)); }

// Slot k of a fake image: logs the call, answers AX = 1000h + k.
void FakeSlot(GateCall& c) {
  // One handler serves all slots and tells them apart by address: IP 10Ch gives (10Ch - 100h) / 4
  // = slot 3, whose counter is at log offset 6.
  const unsigned slot = (c.ip - kFakeSlotGates) / 4;
  const uint16_t log = Peek16(FarPtr(c.cs, kFakeLogSegment));
  Bump(FarPtr(log, uint16_t(kLogSlotCalls + 2 * slot)));
  Poke16(FarPtr(log, kLogLastSlot), uint16_t(slot));
  Poke16(FarPtr(log, kLogLastArgCount), uint16_t(c.nargs));
  // The log has room for 10 argument words, 84h to 97h; the count stored above is the full one
  // even when more were passed.
  for (unsigned i = 0; i < c.nargs && i < 10; ++i) Poke16(FarPtr(log, uint16_t(kLogLastArgs + 2 * i)), c.Arg(i));
  c.regs.ax = uint16_t(kFakeSlotResult + slot);
  c.RetAll();
}
HUB_GATE(kGateFakeDriverSlot, FakeSlot)

// The image entry: fills the DriverEntryRecord as a display driver (or, with
// 57 slots, a formatter) does.
void FakeEntry(GateCall& c) {
  DriverEntryRecord& record = EntryRecordAt(c.FarArg(0));
  const uint16_t log = Peek16(FarPtr(c.cs, kFakeLogSegment));
  const uint16_t magic = record.magic;
  Bump(FarPtr(log, kLogEntryCalls));
  Poke16(FarPtr(log, kLogEntryMagic), magic);
  // The slot count in the image decides the role: 52 makes a display driver, any other number a
  // formatter.
  const bool display = Peek16(FarPtr(c.cs, kFakeSlotCount)) == 52;
  // With another magic, or in a formatter, the caller's colourCount stays as it was.
  if (display && (magic == kDriverMagicQuiet || magic == kDriverMagicDialog)) {
    record.colourCount = Peek16(FarPtr(c.cs, kFakeColourCount));
  }
  record.kind = display ? kDriverKindDisplay : kDriverKindFormatter;
  record.slotTable = FarPtr(c.cs, kFakeTableOffset);
  c.regs.ax = Peek16(FarPtr(c.cs, kFakeEntryParagraphs));
  c.RetAll();
}
HUB_GATE(kGateFakeDriverEntry, FakeEntry)

void FakeDeviceEntry(GateCall& c) {
  const uint16_t log = Peek16(FarPtr(c.cs, kDeviceLogSegment));
  Bump(FarPtr(log, kLogDeviceCalls));
  // The entry's jump leads to its own gate, so IP tells which entry was called: 108h gives entry
  // 2.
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
  hub::pc::DosWriteText(1, text);
}

std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

// Physical page 2 starts 2 * 4000h = 8000h into the page frame. With the area in the frame's first
// two pages, that is area:8000h, the window FakeChain reads, and the area itself stays mapped.
void MapWindow(FarPtr area, uint16_t page) {
  const uint16_t ax = hub::pc::EmsMapPage(SharedAreaAt(area.seg).shellEmsHandle, page, 2);
  if (hub::pc::EmsStatus(ax)) hub::pc::Fault("fake Chain: EMS map of page " + std::to_string(page) + " failed");
}

// Reads (or, with `into`, reads into memory from into:0 on) the whole image file.
std::vector<uint8_t> ReadImageFile(FarPtr area, bool* ok, uint16_t into = 0) {
  std::vector<uint8_t> bytes;
  uint16_t handle = 0;
  *ok = hub::pc::DosOpen(HUB_SHARED_AREA_FIELD(area.seg, imageFilePath), 0, &handle) == 0;
  if (!*ok) return bytes;
  Scratch buf(0x4000);
  for (uint16_t piece = 0;; ++piece) {
    // A piece of 4000h bytes is 400h paragraphs, so with into = 2000h piece 2 lands at 2800h:0.
    // With into = 0 each piece reuses the scratch buffer.
    const FarPtr to = into ? FarPtr(uint16_t(into + piece * 0x400), 0) : buf.ptr();
    uint16_t got = 0;
    // A failed read only clears *ok and leaves the loop, so the handle is still closed below; the
    // bytes read so far are returned.
    if (hub::pc::DosRead(handle, to, 0x4000, &got)) *ok = false;
    if (!*ok || got == 0) break;
    const uint8_t* data = hub::pc::RealAt(to, got);
    bytes.insert(bytes.end(), data, data + got);
    // A short piece is the last one. A file that is an exact multiple of 4000h ends at the
    // zero-length read instead.
    if (got < 0x4000) break;
  }
  hub::pc::DosClose(handle);
  return bytes;
}

// Runs in the shell's process, so the current PSP is the shell's. The image is compared while the
// shell's memory is still whole, since the wipe further down destroys the other half of the
// comparison.
void FakeChain(GateCall& c) {
  const FarPtr area(Peek16(FarPtr(c.cs, kResidentAreaSegment)), 0);
  const uint16_t psp = hub::pc::DosCurrentPsp();
  const uint16_t paragraphs = SharedAreaAt(area.seg).shellParagraphs;
  // The memory control block lies one paragraph below the PSP, and its word at offset 3 is the
  // block size in paragraphs.
  if (SharedAreaAt(area.seg).shellPsp == psp && paragraphs == Peek16(FarPtr(uint16_t(psp - 1), 3))) {
    Print("CHAIN PSP OK");
  } else {
    Print("CHAIN PSP WRONG " + Hex4(SharedAreaAt(area.seg).shellPsp) + " " + Hex4(paragraphs));
  }
  const uint32_t bytes = uint32_t(paragraphs) * 16;
  const uint8_t* memory = hub::pc::RealAt(FarPtr(psp, 0), bytes);
  const bool inEms = SharedAreaAt(area.seg).shellImageInEms != 0;
  const FarPtr window(area.seg, 0x8000);
  if (inEms) {
    bool same = true;
    // Rounds up to whole pages: A000h bytes need 3, and the last one is compared over 2000h bytes
    // only.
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
      // Excuses one difference, a handle byte that is now FFh, meaning closed. The counter rises
      // only when the other conditions hold, so a second such byte is reported.
      const bool imageHandle = i >= kPspHandles && i < kPspHandles + 20 && memory[i] == 0xFF && openHandles++ == 0;
      if (!imageHandle) diff += " " + Hex4(unsigned(i)) + ":" + Hex4(file[i]) + "/" + Hex4(memory[i]);
    }
    const bool same = ok && file.size() == bytes && diff.empty();
    Print(same ? "CHAIN IMAGE FILE MATCH " + std::to_string(file.size())
               : "CHAIN IMAGE FILE DIFFERS " + std::to_string(file.size()) + diff);
  }

  // The shell shrinks to its PSP; what the chained programs get overwrites the rest.
  if (const uint16_t err = hub::pc::DosResize(psp, 0x10)) Print("CHAIN SHRINK FAILED " + Hex4(err));
  // Paragraph 10h past the PSP now holds the control block of the freed memory, so the fill starts
  // at 11h; overwriting it would break the DOS memory chain. After the fill the shell's contents
  // exist only in the image.
  if (paragraphs > 0x11) std::memset(hub::pc::RealAt(FarPtr(uint16_t(psp + 0x11), 0), (paragraphs - 0x11) * 16u), 0xE5,
                                     (paragraphs - 0x11) * 16u);
  uint16_t current = SharedAreaAt(area.seg).chainListStart;
  const uint16_t end = SharedAreaAt(area.seg).chainListEnd;
  uint16_t result = 0, steps = 0;
  while (current < end) {
    const std::string command = hub::pc::PeekString(area + current, 200);
    // Commands lie one after another, each ended by a zero byte: "C:\PCTEST.EXE EXIT 0" has 20
    // characters, so the next one starts 21 bytes on.
    current = uint16_t(current + command.size() + 1);
    const size_t blank = command.find(' ');
    const std::string name = command.substr(0, blank);
    // The tail keeps its leading blank, here " EXIT 0"; a command without a blank has an empty
    // tail.
    const std::string tail = blank == std::string::npos ? "" : command.substr(blank);
    uint16_t word = 0;
    const uint16_t err = hub::pc::dos::ExecProgram(name, tail, &word);
    // A failed EXEC is reported as 1000h plus the DOS error, so error 2 gives 1002h. Any nonzero
    // result ends the chain, with current already past the failed command and steps counting only
    // those that returned 0.
    result = err ? uint16_t(0x1000 + err) : word;
    Print("CHAIN RUN " + command + " " + Hex4(result));
    if (result != 0) break;
    ++steps;
  }
  SharedAreaAt(area.seg).chainCurrent = current;
  SharedAreaAt(area.seg).chainResult = result;
  SharedAreaAt(area.seg).chainStepsDone = steps;

  // The block must be regrown before the copy, or the image would be written over memory the shell
  // doesn't own. There is no shell to return to if this fails, hence the fault.
  if (hub::pc::DosResize(psp, paragraphs)) hub::pc::Fault("fake Chain: the shell's block cannot grow back");
  if (inEms) {
    for (uint32_t n = 0; n * 0x4000 < bytes; ++n) {
      // The window shows one page at a time, so each is mapped before its copy; page n goes back
      // to n * 400h paragraphs past the PSP.
      MapWindow(area, uint16_t(n));
      const uint32_t len = std::min<uint32_t>(0x4000, bytes - n * 0x4000);
      hub::pc::CopyToReal(FarPtr(uint16_t(psp + n * 0x400), 0), hub::pc::RealAt(window, len), len);
    }
  } else {
    // Read straight into the shell's memory through its own handle table, as
    // the launcher does.
    bool ok = false;
    // The first piece also replaces the PSP and the handle table these reads go through. The image
    // was written with its file open, so the later reads and the close rely on the handle entry it
    // brings back.
    ReadImageFile(area, &ok, psp);
    if (!ok || hub::pc::DosDelete(HUB_SHARED_AREA_FIELD(area.seg, imageFilePath))) hub::pc::Fault("fake Chain: the image file cannot be read back and deleted");
  }
  c.RetAll();
}
HUB_GATE(kGateFakeChain, FakeChain)

}  // namespace

std::vector<uint8_t> FakeDriverImage(unsigned slots, uint16_t logSegment, uint16_t colours, uint16_t paragraphs) {
  std::vector<uint8_t> b(kFakeImageBytes, 0);
  // The entry gate follows the table: with 52 slots it is at 10h + 68h = 78h. The near jump at
  // offset 0 counts from the byte after itself, so its displacement is 75h.
  const uint16_t entry = uint16_t(kFakeTableOffset + 2 * slots);
  b[0] = 0xE9;
  Put16(b, 1, uint16_t(entry - 3));
  Put16(b, kFakeLogSegment, logSegment);
  Put16(b, kFakeColourCount, colours);
  Put16(b, kFakeSlotCount, uint16_t(slots));
  Put16(b, kFakeEntryParagraphs, paragraphs);
  for (unsigned k = 0; k < slots; ++k) {
    // The table holds near offsets. With 57 slots the last gate ends at 1E4h, inside the 200h-byte
    // image; more than 64 would run past its end.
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
  // For a 512-byte image the file is 1024 bytes: the last-page count is 0, which MZ takes as a
  // full page, and the page count is 2.
  Put16(header, 2, uint16_t(total % 512));
  Put16(header, 4, uint16_t((total + 511) / 512));
  Put16(header, 6, 1);     // one relocation
  Put16(header, 8, 32);    // header paragraphs
  Put16(header, 0x0C, 0xFFFF);
  Put16(header, 0x18, 0x1C);
  // The relocation entry is an offset and then a segment, so a loader adds its load segment to the
  // word at 0000:0005 of the image. The header's CS:IP stays zero, which starts the program at the
  // jump.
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
    // Entries are 3-byte near jumps. Entry 2 is at 6 and its gate at 108h, so the displacement is
    // 108h - 9 = FFh. The block has room for 64 gates.
    b[3 * k] = 0xE9;
    Put16(b, 3 * k + 1, uint16_t(gate - (3 * k + 3)));
    PutGate(b, gate, kGateFakeDevice);
  }
  hub::pc::CopyToReal(FarPtr(segment, 0), b.data(), b.size());
}

uint16_t AllocateBlock(uint16_t paragraphs) {
  uint16_t segment = 0;
  if (hub::pc::DosAllocate(paragraphs, &segment)) return 0;
  // The zero fill lets a log block start with all its counters at 0.
  std::memset(hub::pc::RealAt(FarPtr(segment, 0), uint32_t(paragraphs) * 16), 0, uint32_t(paragraphs) * 16);
  return segment;
}

void FillFakeArea(FarPtr area, uint16_t residentSegment, const FakeLauncherSetup& setup) {
  std::memset(hub::pc::RealAt(area, kDriverImageOffset), 0, kDriverImageOffset);
  HubSharedArea& a = SharedAreaAt(area.seg);
  a.layoutVersion = kSharedAreaVersion;
  a.emsAvailable = setup.ems ? 1 : 0;
  a.chainEntry = FarPtr(residentSegment, kResidentChainGate);
  a.buildFileNameEntry = FarPtr(residentSegment, kResidentBuildGate);
  a.buildFileNameResult = FarPtr(residentSegment, kResidentResult);
  SetFieldText(a.hubDir, setup.hubDir);
  SetFieldText(a.exeDir, setup.exeDir);
  SetFieldText(a.projDir, setup.projDir);
  SetFieldText(a.configuredDriverPath, setup.driverPath);
  SetFieldText(a.loadedDriverPath, setup.driverPath);
  a.driverLoadSegment = uint16_t(area.seg + kDriverSegmentDelta);
  a.driverLoaded = kDriverLoadedByLauncher;
  a.driverColourCount = 16;
  // Start and end are equal, so the chain list is empty and FakeChain would run nothing until
  // commands are added.
  a.chainListStart = kChainListStart;
  a.chainListEnd = kChainListStart;
  a.chainCurrent = kChainListStart;
  a.reserved186 = kChainListLimit;
  a.reserved188 = kChainListLimit;
  SetFieldText(a.imageFilePath, setup.imageFilePath);

  const FarPtr resident(residentSegment, 0);
  std::memset(hub::pc::RealAt(resident, kResidentParagraphs * 16), 0, kResidentParagraphs * 16);
  // The gates go in after the block is cleared. Both handlers see this block as their code
  // segment, which is how FakeChain finds the area segment stored at offset 8.
  hub::pc::WriteGate(resident + kResidentChainGate, kGateFakeChain);
  hub::pc::WriteGate(resident + kResidentBuildGate, kGateFakeBuildFileName);
  Poke16(resident + kResidentAreaSegment, area.seg);
}

}  // namespace hub::lib::testing
