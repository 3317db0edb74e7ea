// HubSharedArea: the 32 KB area at HUBSEG:0000 that the launcher sets up and
// the shell, the dialog programs and the launcher's resident part share. In
// EMS mode it is the page frame with the launcher's two pages at physical
// pages 0 and 1 (physical page 2, HUBSEG:8000h, is the window of the shell's
// image); otherwise a 32 KB DOS block at the top of free memory.
//
// The struct is the byte layout of the area's header (little-endian words,
// far pointers offset first, texts NUL-terminated unless told otherwise);
// every program reaches it through SharedAreaAt(segment).
#pragma once
#include <cstddef>
#include <cstdint>

#include "lib/record_fields.h"
#include "platform/machine/farptr.h"

namespace hub::lib {

constexpr uint16_t kSharedAreaVersion = 0x0100;
constexpr uint32_t kSharedAreaSize = 0x8000;
constexpr uint16_t kSharedAreaParagraphs = kSharedAreaSize / 16;
constexpr uint16_t kAreaPathSize = 64;  // hubDir to loadedDriverPath
constexpr uint16_t kChainCallerIdSize = 8;
constexpr uint16_t kCaptureFileNameSize = 12;
constexpr uint16_t kChainCommandListSize = 1280;
constexpr uint16_t kShellVectorPatchCount = 32;
constexpr uint16_t kImageFilePathSize = 130;
constexpr uint16_t kDriverLoadedByLauncher = 0xFFFF;  // driverLoaded as the launcher stores it

struct ShellVectorPatch {
  uint16_t offset;  // byte offset of a word in the vector table (0-3FEh)
  uint16_t value;   // the shell's value of that word
} __attribute__((packed));

struct HubSharedArea {
  uint16_t layoutVersion;                                       // 000 kSharedAreaVersion
  uint8_t emsAvailable;                                         // 002
  uint8_t shellImageInEms;                                      // 003
  uint16_t shellPsp;                                            // 004
  uint16_t shellParagraphs;                                     // 006
  uint16_t shellEmsHandle;                                      // 008
  pc::FarPtr buildFileNameEntry;                                // 00A
  pc::FarPtr buildFileNameResult;                               // 00E the launcher's 65-byte path buffer
  pc::FarPtr chainEntry;                                        // 012
  char hubDir[kAreaPathSize];                                   // 016
  char exeDir[kAreaPathSize];                                   // 056
  char projDir[kAreaPathSize];                                  // 096
  char configuredDriverPath[kAreaPathSize];                     // 0D6
  char loadedDriverPath[kAreaPathSize];                         // 116
  uint16_t driverLoadSegment;                                   // 156
  uint16_t driverLoaded;                                        // 158 (readers test the low byte)
  uint16_t unused15A;                                           // 15A
  pc::FarPtr driverSlotTable;                                   // 15C
  uint16_t driverColourCount;                                   // 160
  char chainCallerId[kChainCallerIdSize];                       // 162 up to 8 characters, no NUL when full
  char captureFileName[kCaptureFileNameSize];                   // 16A up to 12 characters, ended by captureNameEnd
  uint16_t captureNameEnd;                                      // 176
  uint16_t captureMode;                                         // 178
  uint16_t captureWriteError;                                   // 17A
  uint16_t chainListStart;                                      // 17C
  uint16_t chainListEnd;                                        // 17E
  uint16_t chainCurrent;                                        // 180
  uint16_t chainStepsDone;                                      // 182
  uint16_t chainResult;                                         // 184
  uint16_t reserved186;                                         // 186
  uint16_t reserved188;                                         // 188
  uint16_t reserved18A;                                         // 18A
  char chainCommandList[kChainCommandListSize];                 // 18C
  uint8_t savedVectorTable[1024];                               // 68C
  uint16_t shellVectorCount;                                    // A8C
  ShellVectorPatch shellVectorPatches[kShellVectorPatchCount];  // A8E
  char imageFilePath[kImageFilePathSize];                       // B0E
  // B90: the display driver image, to the end of the area.
} __attribute__((packed));

static_assert(offsetof(HubSharedArea, layoutVersion) == 0x000);
static_assert(offsetof(HubSharedArea, emsAvailable) == 0x002);
static_assert(offsetof(HubSharedArea, shellImageInEms) == 0x003);
static_assert(offsetof(HubSharedArea, shellPsp) == 0x004);
static_assert(offsetof(HubSharedArea, shellParagraphs) == 0x006);
static_assert(offsetof(HubSharedArea, shellEmsHandle) == 0x008);
static_assert(offsetof(HubSharedArea, buildFileNameEntry) == 0x00A);
static_assert(offsetof(HubSharedArea, buildFileNameResult) == 0x00E);
static_assert(offsetof(HubSharedArea, chainEntry) == 0x012);
static_assert(offsetof(HubSharedArea, hubDir) == 0x016);
static_assert(offsetof(HubSharedArea, exeDir) == 0x056);
static_assert(offsetof(HubSharedArea, projDir) == 0x096);
static_assert(offsetof(HubSharedArea, configuredDriverPath) == 0x0D6);
static_assert(offsetof(HubSharedArea, loadedDriverPath) == 0x116);
static_assert(offsetof(HubSharedArea, driverLoadSegment) == 0x156);
static_assert(offsetof(HubSharedArea, driverLoaded) == 0x158);
static_assert(offsetof(HubSharedArea, driverSlotTable) == 0x15C);
static_assert(offsetof(HubSharedArea, driverColourCount) == 0x160);
static_assert(offsetof(HubSharedArea, chainCallerId) == 0x162);
static_assert(offsetof(HubSharedArea, captureFileName) == 0x16A);
static_assert(offsetof(HubSharedArea, captureNameEnd) == 0x176);
static_assert(offsetof(HubSharedArea, captureMode) == 0x178);
static_assert(offsetof(HubSharedArea, captureWriteError) == 0x17A);
static_assert(offsetof(HubSharedArea, chainListStart) == 0x17C);
static_assert(offsetof(HubSharedArea, chainListEnd) == 0x17E);
static_assert(offsetof(HubSharedArea, chainCurrent) == 0x180);
static_assert(offsetof(HubSharedArea, chainStepsDone) == 0x182);
static_assert(offsetof(HubSharedArea, chainResult) == 0x184);
static_assert(offsetof(HubSharedArea, reserved186) == 0x186);
static_assert(offsetof(HubSharedArea, reserved188) == 0x188);
static_assert(offsetof(HubSharedArea, reserved18A) == 0x18A);
static_assert(offsetof(HubSharedArea, chainCommandList) == 0x18C);
static_assert(offsetof(HubSharedArea, savedVectorTable) == 0x68C);
static_assert(offsetof(HubSharedArea, shellVectorCount) == 0xA8C);
static_assert(offsetof(HubSharedArea, shellVectorPatches) == 0xA8E);
static_assert(offsetof(HubSharedArea, imageFilePath) == 0xB0E);

// The display driver image follows the header, at driverLoadSegment:0000 =
// area segment + 00B9h, with the rest of the area as its room.
constexpr uint16_t kDriverImageOffset = sizeof(HubSharedArea);
static_assert(kDriverImageOffset == 0x0B90);
constexpr uint16_t kDriverSegmentDelta = kDriverImageOffset / 16;                        // 00B9h
constexpr uint32_t kDriverImageRoom = kSharedAreaSize - kDriverImageOffset;              // 29808 bytes
constexpr uint16_t kSharedAreaDriverParagraphs = uint16_t(kDriverImageRoom / 16);
constexpr uint16_t kImageWindowOffset = 0x8000;  // EMS physical page 2, just past the area

// The chain list as offsets in the area, as chainListStart and the rest hold them.
constexpr uint16_t kChainListStart = offsetof(HubSharedArea, chainCommandList);  // 018Ch
constexpr uint16_t kChainListLimit = kChainListStart + kChainCommandListSize;     // 068Ch

inline HubSharedArea& SharedAreaAt(uint16_t segment) { return RecordAt<HubSharedArea>(pc::FarPtr(segment, 0)); }

// The far address of a field of the area at segment.
#define HUB_SHARED_AREA_FIELD(segment, member) \
  HUB_FIELD_ADDRESS(::hub::lib::HubSharedArea, ::hub::pc::FarPtr((segment), 0), member)

}  // namespace hub::lib
