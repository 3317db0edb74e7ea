/*
 * Manages two DOS memory blocks whose segments and owners are recorded in the driver's own state.
 * The Ensure functions keep a recorded block that passes StillHeld and otherwise allocate a new
 * one; the Free functions make the same test, so that memory DOS has since given to another owner
 * is not released. ApplyScale fills the coordinate table that Driver::Map reads, and works without
 * one, because Map then divides.
 */
#include "drivers/display/adapters/driver_memory.h"

#include <algorithm>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_memory.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::display {

using pc::FarPtr;

namespace {

constexpr uint16_t kErrNoMemory = 8;
constexpr uint32_t kMaxTableEntries = 32768;

// The paragraph just below a DOS block is its memory control block, and the word at offset 1 there
// names the owner.
uint16_t Owner(uint16_t segment) { return pc::Peek16(FarPtr(uint16_t(segment - 1), 1)); }

bool StillHeld(uint16_t segment, uint16_t paragraphs, uint16_t owner) {
  return segment != 0 && pc::dos::IsLiveBlock(segment) && pc::dos::BlockSize(segment) == paragraphs &&
         Owner(segment) == owner;
}

}  // namespace

uint16_t AllocateHigh(uint16_t paragraphs, uint16_t* segment) {
  uint16_t probe = 0, largest = 0;
  // This request is meant to fail: DOS then reports the size of the largest free block.
  uint16_t err = pc::DosAllocate(0xFF00, &probe, &largest);
  if (err == 0) {
    // So much free memory that the probe succeeded: the block goes anywhere.
    pc::DosFree(probe);
    return pc::DosAllocate(paragraphs, segment);
  }
  if (err != kErrNoMemory) return err;
  if (uint32_t(largest) < uint32_t(paragraphs) + 2) return kErrNoMemory;
  uint16_t spacer = 0;
  // With 0x1000 paragraphs free and 0x400 wanted, the spacer takes 0xBFE. The 0x402 left hold one
  // header paragraph, the block and one paragraph over.
  err = pc::DosAllocate(uint16_t(largest - 2 - paragraphs), &spacer);
  if (err) return err;
  err = pc::DosAllocate(paragraphs, segment);
  // The spacer is freed even when the second allocation failed.
  pc::DosFree(spacer);
  return err;
}

uint16_t EnsureWorkBuffer(Driver& d) {
  DriverState& s = d.state();
  if (StillHeld(s.workSegment, kWorkBufferParagraphs, s.workOwner)) return 0;
  s.workSegment = 0;
  s.workOffset = 0;
  uint16_t segment = 0;
  const uint16_t err = AllocateHigh(kWorkBufferParagraphs, &segment);
  if (err) return err;
  s.workSegment = segment;
  s.workOwner = Owner(segment);
  return 0;
}

void FreeWorkBuffer(Driver& d) {
  DriverState& s = d.state();
  if (StillHeld(s.workSegment, kWorkBufferParagraphs, s.workOwner)) pc::DosFree(s.workSegment);
  s.workSegment = 0;
  s.workOwner = 0;
}

uint16_t EnsureCoordinateTable(Driver& d, uint16_t maxScale) {
  DriverState& s = d.state();
  if (StillHeld(s.tableSegment, s.tableParagraphs, s.tableOwner)) return 0;
  s.tableSegment = 0;
  s.tableScale = kNoTableScale;
  if (maxScale == 1) return 0;
  uint32_t entries = uint32_t(maxScale) * s.deviceSize;
  if (entries > 0xFFFF || entries == 0) entries = kMaxTableEntries;
  // One paragraph holds eight entries: scale 4 with a device size of 640 needs 2560, giving 321
  // paragraphs and 2568 entries.
  const uint16_t paragraphs = uint16_t(entries / 8 + 1);
  uint16_t segment = 0;
  if (AllocateHigh(paragraphs, &segment)) return kErrNoMemory;
  uint16_t* table = reinterpret_cast<uint16_t*>(pc::RealAt(FarPtr(segment, 0), size_t(paragraphs) * 16));
  for (uint32_t k = 0; k < uint32_t(paragraphs) * 8; ++k) table[k] = uint16_t(k);
  s.tableSegment = segment;
  s.tableParagraphs = paragraphs;
  s.tableOwner = Owner(segment);
  // The cap keeps the byte offset 2 * k in Driver::Map within 16 bits.
  s.tableEntries = uint16_t(std::min<uint32_t>(uint32_t(paragraphs) * 8, kMaxTableEntries));
  return 0;
}

void FreeCoordinateTable(Driver& d) {
  DriverState& s = d.state();
  if (StillHeld(s.tableSegment, s.tableParagraphs, s.tableOwner)) pc::DosFree(s.tableSegment);
  s.tableSegment = 0;
  s.tableOwner = 0;
  s.tableScale = kNoTableScale;
}

void ApplyScale(Driver& d, uint16_t n) {
  DriverState& s = d.state();
  if (n == 0) return;  // the layer divides by the scale
  // Scale 1 leaves the table and tableScale alone, so going back to the former scale needs no
  // refill.
  if (n == 1 || n == s.tableScale) {
    s.scale = n;
    return;
  }
  const uint32_t count = uint32_t(n) * s.deviceSize < 32768 ? s.deviceSize : 32767u / n;
  if (s.tableSegment) {
    // Never beyond the block, whatever scale the open allowed.
    const uint32_t room = s.tableEntries;
    uint16_t* table = reinterpret_cast<uint16_t*>(pc::RealAt(FarPtr(s.tableSegment, 0), size_t(room) * 2));
    uint32_t k = 0;
    // Each device pixel is repeated n times: n = 3 gives 0, 0, 0, 1, 1, 1, the same as k / 3.
    for (uint32_t v = 0; v < count && k < room; ++v)
      for (uint16_t i = 0; i < n && k < room; ++i) table[k++] = uint16_t(v);
  }
  s.tableScale = n;
  s.scale = n;
}

}  // namespace hub::display
