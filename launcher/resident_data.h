// DRELM's resident data: the part of its data area that stays in DOS memory
// while the shell runs. Its far entries (Chain, BuildFileName) and its
// interrupt handlers (the capture hook, the Ctrl-Break handler) are gates at
// the start of this block, so the code behind them, which runs in whichever
// program calls it, finds the block through the gate's segment.
//
// The data area of DRELM is: this block, then the start-up region. The
// environment copy for the shell is built at the start of the start-up
// region once the start-up buffers there have served.
#pragma once
#include <cstddef>
#include <cstdint>

#include "lib/driver_entry_record.h"
#include "lib/record_fields.h"
#include "lib/shared_area.h"
#include "platform/machine/farptr.h"
#include "platform/machine/memory.h"

namespace hub::launcher {

constexpr uint16_t kPathBufferSize = 65;   // 64 characters and a NUL
constexpr uint16_t kTailBufferSize = 128;  // length byte, 126 characters, CR
constexpr uint16_t kMaxTailChars = 126;
constexpr uint16_t kMapSaveSize = 40;
constexpr uint16_t kBoxTextSize = 320;
constexpr uint16_t kCfgBufferSize = 2048;
constexpr uint16_t kHandleDirectorySize = 2550;  // 255 entries of a handle word and 8 name bytes

struct ExecParamBlock {
  uint16_t environment;  // 0: the child inherits the caller's environment
  pc::FarPtr tail;
  pc::FarPtr fcb1;
  pc::FarPtr fcb2;
} __attribute__((packed));
static_assert(sizeof(ExecParamBlock) == 14);

// The running chain's own copy of what it was given: the shell's header,
// command list and image bookkeeping in the area belong to whichever shell
// writes them, and a shell started from inside the chain writes them too.
struct ChainState {
  uint16_t listEnd;  // offset in the area, like chainListEnd
  uint16_t current;  // offset of the next command
  uint16_t stepsDone;
  uint16_t result;
  char captureName[13];  // the 12 characters of captureFileName and a NUL
  uint16_t captureMode;
  uint16_t shellPsp;
  uint16_t shellParagraphs;
  uint8_t imageInEms;
  uint16_t emsHandle;
  char imagePath[lib::kImageFilePathSize];
  char list[lib::kChainCommandListSize];  // the command list, at the same offsets as in the area
} __attribute__((packed));

struct ResidentData {
  uint8_t chainGate[4];          // 0000: far entry Chain
  uint8_t buildFileNameGate[4];  // 0004: far entry BuildFileName
  uint8_t captureHookGate[4];    // 0008: INT 21h during captured chains
  uint8_t ignoreBreakGate[4];    // 000C: INT 23h for DRELM's life
  uint16_t emsPresent;
  uint16_t ownEmsHandle;  // named "HUBDRELM"
  uint16_t areaSegment;
  uint16_t ownPsp;
  uint16_t environmentParagraphs;
  char textHubDrelm[9];
  char textHubCfg[17];
  char textHubMainExe[12];
  uint8_t exitCode;
  pc::FarPtr chainReturnAddress;  // where the running Chain call returns to
  uint16_t chainBusy;           // a Chain call is running
  uint16_t cfgHandle;
  char pathBuffer[kPathBufferSize];  // buildFileNameResult; also Chain's program path
  ExecParamBlock shellExec;
  ExecParamBlock chainExec;
  uint8_t commandTail[kTailBufferSize];
  uint8_t startFcb[2][16];   // drive 0, eleven "?"
  uint8_t chainFcb[2][16];   // drive 0, eleven blanks
  lib::DriverEntryRecord driverRecord;
  // EMS partial page maps: slot 1 brackets the launcher's life, slot 2 each chained program.
  uint16_t mapList[5];  // count, then the four physical page segments
  uint16_t mapSaved[2];
  uint8_t mapSave[2][kMapSaveSize];
  // Capture state.
  uint16_t captureHandle;
  pc::FarPtr previousInt21;
  uint16_t captureMode;
  uint8_t captureChar;
  uint8_t crlf[2];
  uint16_t savedError;
  // The box of capture mode 2.
  int16_t boxTop;
  int16_t boxRight;
  int16_t boxBottom;
  pc::FarPtr boxSlotTable;
  uint16_t boxFill;
  uint16_t boxRow;
  uint16_t boxColumn;
  char boxText[kBoxTextSize];
  uint8_t countedText[2];
  int16_t screenMaxX;
  int16_t screenMaxY;
  ChainState chain;
} __attribute__((packed));

constexpr uint16_t RoundToParagraph(size_t n) { return uint16_t((n + 15) & ~size_t(15)); }
constexpr uint16_t kResidentSize = RoundToParagraph(sizeof(ResidentData));
constexpr uint16_t kStartupRegionSize = 0x1600;
constexpr uint32_t kDrelmDataSize = uint32_t(kResidentSize) + kStartupRegionSize;

// The start-up region: HUB.CFG's text and the EMS handle directory. The
// environment copy overwrites it once HUB.CFG's values have been used; the
// handle directory is needed again at exit, after the shell has ended.
struct StartupData {
  char cfgText[kCfgBufferSize + 1];
  uint8_t handleDirectory[kHandleDirectorySize];
} __attribute__((packed));
static_assert(sizeof(StartupData) <= kStartupRegionSize);

constexpr uint16_t kChainGateOffset = offsetof(ResidentData, chainGate);
constexpr uint16_t kBuildFileNameGateOffset = offsetof(ResidentData, buildFileNameGate);
constexpr uint16_t kCaptureHookGateOffset = offsetof(ResidentData, captureHookGate);
constexpr uint16_t kIgnoreBreakGateOffset = offsetof(ResidentData, ignoreBreakGate);

inline ResidentData& ResidentAt(uint16_t segment) { return lib::RecordAt<ResidentData>(pc::FarPtr(segment, 0)); }
inline StartupData& StartupAt(uint16_t residentSegment) {
  return lib::RecordAt<StartupData>(pc::FarPtr(uint16_t(residentSegment + kResidentSize / 16), 0));
}
// The far address of a member of the resident data at segment.
#define HUB_RESIDENT_FIELD(segment, member) \
  HUB_FIELD_ADDRESS(::hub::launcher::ResidentData, ::hub::pc::FarPtr((segment), 0), member)

// Fills a fresh resident block: the gates, the texts, the file control
// blocks, the parameter blocks' fixed parts, the EMS map list.
void InitResidentData(uint16_t segment, uint16_t psp, uint16_t areaSegment);

}  // namespace hub::launcher
