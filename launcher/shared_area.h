// HubSharedArea: the 32 KB area at HUBSEG:0000 that the launcher sets up and
// the shell, the dialog programs and the launcher's resident part share. In
// EMS mode it is the page frame with the launcher's two pages at physical
// pages 0 and 1 (physical page 2, HUBSEG:8000h, is the window of the shell's
// image); otherwise a 32 KB DOS block at the top of free memory.
//
// The struct is the byte layout of the area (little-endian words, far
// pointers offset first); programs reach it through AreaAt(segment).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/machine/farptr.h"
#include "platform/machine/memory.h"

namespace hub::launcher {

constexpr uint16_t kLayoutVersion = 0x0100;
constexpr uint32_t kAreaSize = 0x8000;
constexpr uint16_t kAreaParagraphs = 0x0800;
constexpr uint16_t kDirFieldSize = 64;
constexpr uint16_t kChainListSize = 1280;
constexpr uint16_t kMaxShellVectorPatches = 32;
constexpr uint16_t kImagePathSize = 130;
constexpr uint16_t kDriverImageOffset = 0x0B90;
constexpr uint16_t kDriverSegmentDelta = kDriverImageOffset / 16;      // 00B9h
constexpr uint32_t kDriverImageRoom = kAreaSize - kDriverImageOffset;  // 29808 bytes
constexpr uint16_t kImageWindowOffset = 0x8000;                        // EMS physical page 2
constexpr uint16_t kDriverLoadedByLauncher = 0xFFFF;

// A far pointer as a record stores it: offset word, then segment word.
struct FarField {
  uint16_t off;
  uint16_t seg;
  operator pc::FarPtr() const { return pc::FarPtr(seg, off); }
  FarField& operator=(const pc::FarPtr& p) {
    off = p.off;
    seg = p.seg;
    return *this;
  }
  bool null() const { return off == 0 && seg == 0; }
} __attribute__((packed));

struct ShellVectorPatch {
  uint16_t offset;  // byte offset of a word in the vector table (0-3FEh)
  uint16_t value;   // the shell's value of that word
} __attribute__((packed));

struct HubSharedArea {
  uint16_t layoutVersion;                                       // 000
  uint8_t emsAvailable;                                         // 002
  uint8_t shellImageInEms;                                      // 003
  uint16_t shellPsp;                                            // 004
  uint16_t shellParagraphs;                                     // 006
  uint16_t shellEmsHandle;                                      // 008
  FarField buildFileNameEntry;                                  // 00A
  FarField buildFileNameResult;                                 // 00E
  FarField chainEntry;                                          // 012
  char hubDir[kDirFieldSize];                                   // 016
  char exeDir[kDirFieldSize];                                   // 056
  char projDir[kDirFieldSize];                                  // 096
  char configuredDriverPath[kDirFieldSize];                     // 0D6
  char loadedDriverPath[kDirFieldSize];                         // 116
  uint16_t driverLoadSegment;                                   // 156
  uint16_t driverLoaded;                                        // 158 (readers test the low byte)
  uint16_t unused15A;                                           // 15A
  FarField driverSlotTable;                                     // 15C
  uint16_t driverColourCount;                                   // 160
  char chainCallerId[8];                                        // 162
  char captureFileName[12];                                     // 16A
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
  char chainCommandList[kChainListSize];                        // 18C
  uint8_t savedVectorTable[1024];                               // 68C
  uint16_t shellVectorCount;                                    // A8C
  ShellVectorPatch shellVectorPatches[kMaxShellVectorPatches];  // A8E
  char imageFilePath[kImagePathSize];                           // B0E
  // B90: the display driver image, to the end of the area.
} __attribute__((packed));

static_assert(offsetof(HubSharedArea, emsAvailable) == 0x002);
static_assert(offsetof(HubSharedArea, shellPsp) == 0x004);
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
static_assert(offsetof(HubSharedArea, chainCommandList) == 0x18C);
static_assert(offsetof(HubSharedArea, savedVectorTable) == 0x68C);
static_assert(offsetof(HubSharedArea, shellVectorCount) == 0xA8C);
static_assert(offsetof(HubSharedArea, shellVectorPatches) == 0xA8E);
static_assert(offsetof(HubSharedArea, imageFilePath) == 0xB0E);
static_assert(sizeof(HubSharedArea) == kDriverImageOffset);

constexpr uint16_t kChainListStart = offsetof(HubSharedArea, chainCommandList);  // 018Ch
constexpr uint16_t kChainListLimit = kChainListStart + kChainListSize;           // 068Ch

// The area at segment:0000 in machine memory.
inline HubSharedArea& AreaAt(uint16_t segment) {
  return *reinterpret_cast<HubSharedArea*>(pc::RealAt(pc::FarPtr(segment, 0), sizeof(HubSharedArea)));
}

// A text field of a record: its characters up to the first NUL; and the
// field set to a text (cut to leave room for the NUL, the rest NUL-filled).
inline std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
inline void SetField(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace hub::launcher
