// State of the DOS file layer that the kernel data does not hold: the searches
// behind find first/next, per-entry flags of the system file table and the
// program whose critical-error handler runs. It lives at the end of the DOS
// state region, so every process of a run shares it, like the kernel data at
// the region's start.
#pragma once
#include <cstdint>

#include "platform/dos/dos_state.h"

namespace hub::pc::dos {

constexpr int kFindSearches = 64;

// DOS's own structures in machine memory that programs get pointers to, below
// the memory chain: the block device header handed to INT 24h (BP:SI) and one
// media descriptor byte per drive (DS:BX of function 1Ch).
constexpr uint16_t kDosDataSegment = 0x0070;
constexpr uint16_t kBlockDeviceHeaderOffset = 0x0000;
constexpr uint16_t kMediaBytesOffset = 0x0020;

// One find first and the find next calls that continue it. The DTA names the
// slot and its id; a slot taken over by a newer search answers "no more files".
struct FindSearch {
  uint32_t id;             // 0: free; unique per find first
  uint32_t used;           // last use, for reuse of the least recently used slot
  uint8_t drive;
  uint8_t attributes;      // the search's attribute mask
  char pattern[11];        // directory-entry form, '?' wildcards
  char last[11];           // the name returned last
  char directory[68];      // "\DIR\SUB", "\" for the root
};

struct FileLayerState {
  uint32_t nextFindId;
  uint32_t findClock;
  FindSearch finds[kFindSearches];
  uint8_t written[kSftSize];  // the entry's file was written since it was opened
  int32_t criticalPid;        // the process whose INT 24h handler is running
};

inline FileLayerState& FileState() {
  constexpr size_t kOffset = (RegionSize(StateRegion::Dos) - sizeof(FileLayerState)) & ~size_t(15);
  static_assert(sizeof(DosState) <= kOffset, "DOS kernel data and file-layer state overlap");
  return *reinterpret_cast<FileLayerState*>(Machine::State(StateRegion::Dos) + kOffset);
}

}  // namespace hub::pc::dos
