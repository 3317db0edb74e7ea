// DOS memory management: memory control blocks in machine memory, first fit.
#pragma once
#include <cstdint>

namespace hub::pc::dos {

constexpr uint16_t kOwnerFree = 0;
constexpr uint16_t kOwnerDos = 8;

struct MemResult {
  uint16_t error = 0;     // 0, 7, 8 or 9
  uint16_t segment = 0;   // allocated block (the paragraph after its MCB)
  uint16_t largest = 0;   // on error 8: the largest block (48h) or the maximum size (4Ah)
};

void InitMemory();
MemResult Allocate(uint16_t paragraphs, uint16_t owner);
uint16_t Free(uint16_t segment);
MemResult Resize(uint16_t segment, uint16_t paragraphs);
// Frees every block the given PSP owns; keeps `except` (the resident PSP block) when nonzero.
void FreeOwnedBy(uint16_t owner, uint16_t except = 0);
// Sets the owner and the 8-byte name of the block at segment.
void SetBlockOwner(uint16_t segment, uint16_t owner);
void SetBlockName(uint16_t segment, const char* name);
uint16_t BlockSize(uint16_t segment);
// True when segment is a block of the chain that is in use.
bool IsLiveBlock(uint16_t segment);
// Walks the chain; false when it is corrupt.
bool ChainValid();

}  // namespace hub::pc::dos
