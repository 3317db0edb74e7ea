// Stand-ins for the driver and HUB interface tests: a driver image of gates
// (display driver with 52 slots, or printer formatter with 57), a device
// driver with entries at segment:3k, and a launcher's shared area whose Chain
// and BuildFileName are gates.
//
// Every fake keeps its record in machine memory (a log block whose segment
// the image or area carries), so it works in whichever process calls it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/farptr.h"
#include "platform/machine/gate_numbers.h"

namespace hub::lib::testing {

// The fakes' gates, in the library's test range (+0 is the core tests' tick counter).
constexpr uint16_t kGateFakeDriverSlot = pc::kGateLibTestBase + 1;   // every slot of the fake image
constexpr uint16_t kGateFakeDriverEntry = pc::kGateLibTestBase + 2;
constexpr uint16_t kGateFakeChain = pc::kGateLibTestBase + 3;
constexpr uint16_t kGateFakeBuildFileName = pc::kGateLibTestBase + 4;
constexpr uint16_t kGateFakeDevice = pc::kGateLibTestBase + 5;      // every entry of the fake device driver

// Fake driver image, offsets in its code segment.
constexpr uint16_t kFakeTableOffset = 0x10;   // the slot table; the entry gate follows it directly
constexpr uint16_t kFakeLogSegment = 0x08;    // word: segment of the call log
constexpr uint16_t kFakeColourCount = 0x0A;   // word the entry reports
constexpr uint16_t kFakeEntryParagraphs = 0x0E;  // word: the paragraphs the entry returns in AX
constexpr uint16_t kFakeNameSegment = 0x05;   // a relocated word (0 in the file)
constexpr uint16_t kFakeSlotGates = 0x100;    // slot gate k at 100h + 4k
constexpr uint16_t kFakeImageBytes = 0x200;
constexpr uint16_t kFakeParagraphs = kFakeImageBytes / 16;

// The call log (a block of kFakeLogBytes at log segment:0).
constexpr uint16_t kLogSlotCalls = 0x00;   // 57 words: calls per slot
constexpr uint16_t kLogLastSlot = 0x80;
constexpr uint16_t kLogLastArgCount = 0x82;
constexpr uint16_t kLogLastArgs = 0x84;    // 10 words
constexpr uint16_t kLogEntryCalls = 0xA0;
constexpr uint16_t kLogEntryMagic = 0xA2;
constexpr uint16_t kLogDeviceCalls = 0xB0;
constexpr uint16_t kLogDeviceEntry = 0xB2;
constexpr uint16_t kLogDeviceBx = 0xB4;
constexpr uint16_t kLogDeviceEs = 0xB6;
constexpr uint16_t kLogBytes = 0xC0;

// Slot k answers AX = 1000h + k.
constexpr uint16_t kFakeSlotResult = 0x1000;

// The load image (52 slots: a display driver, kind 13; 57: a formatter, kind 4).
// kFakeImageBytes long; its entry asks for `paragraphs`.
std::vector<uint8_t> FakeDriverImage(unsigned slots, uint16_t logSegment, uint16_t colours = 16,
                                     uint16_t paragraphs = kFakeParagraphs);
// The same as an MZ file with a 512-byte header and one relocation (the word at kFakeNameSegment).
std::string FakeDriverFile(unsigned slots, uint16_t logSegment, uint16_t colours = 16,
                           uint16_t paragraphs = kFakeParagraphs);
// Puts the load image at segment:0 (as a loader would, without relocation).
void PlaceFakeDriver(uint16_t segment, unsigned slots, uint16_t logSegment);
hub::pc::FarPtr FakeSlotTable(uint16_t segment);

// A device driver whose entry k at segment:3k jumps to a gate that logs the
// entry number, BX and ES.
void PlaceFakeDevice(uint16_t segment, unsigned entries, uint16_t logSegment);
constexpr uint16_t kFakeDeviceParagraphs = 0x20;

// A DOS block of the given size in paragraphs, zero-filled; 0 when DOS refuses.
uint16_t AllocateBlock(uint16_t paragraphs);

// The launcher's side of the shared area: the header as start-up leaves it,
// and a small resident block with the gates of Chain and BuildFileName.
struct FakeLauncherSetup {
  bool ems = false;                       // emsAvailable
  std::string hubDir = "C:\\HUB\\";
  std::string exeDir = "C:\\";
  std::string projDir = "C:\\PROJ\\";
  std::string driverPath = "C:\\DRV\\FAKE.DRV";  // configured and loaded
  std::string imageFilePath;              // PIMG's image file, or empty
};
constexpr uint16_t kResidentParagraphs = 8;
constexpr uint16_t kResidentChainGate = 0x00;
constexpr uint16_t kResidentBuildGate = 0x04;
constexpr uint16_t kResidentAreaSegment = 0x08;
constexpr uint16_t kResidentBuildCalls = 0x0A;
constexpr uint16_t kResidentResult = 0x10;  // 65-byte path buffer
void FillFakeArea(hub::pc::FarPtr area, uint16_t residentSegment, const FakeLauncherSetup& setup);

// The fake Chain, run in the calling (shell) process: it prints what it
// finds ("CHAIN PSP OK", "CHAIN IMAGE FILE MATCH <bytes>" or "CHAIN IMAGE EMS
// MATCH <pages>", or what differs), shrinks the shell to its PSP, overwrites
// the freed memory, runs the chain list with EXEC ("CHAIN RUN <command> <word>"),
// regrows the shell, copies the image back (deleting the image file) and
// returns with chainResult and chainStepsDone set.

}  // namespace hub::lib::testing
