// The driver's memory: the coordinate table and the 16 KB work buffer, each
// in a DOS block at the top of free memory.
//
// Both belong to the program that opened them; when it ends without closing,
// DOS frees them with it. A recorded block is therefore used again only while
// it is still a live block of its size and owner; otherwise it is forgotten
// and allocated anew.
#pragma once
#include <cstdint>

#include "drivers/display/adapters/driver_view.h"

namespace hub::display {

constexpr uint16_t kWorkBufferParagraphs = 0x400;

// Allocates paragraphs high in memory: a spacer fills the largest free block
// below the new block, then is freed. Returns 0 or the DOS error code.
uint16_t AllocateHigh(uint16_t paragraphs, uint16_t* segment);

// The work buffer: kept when it is still held, else allocated. 0 or the DOS error.
uint16_t EnsureWorkBuffer(Driver& driver);
void FreeWorkBuffer(Driver& driver);

// The coordinate table for scales up to maxScale (none at maxScale 1), filled
// with the identity: kept when it is still held. 0, or 8 when memory is short.
uint16_t EnsureCoordinateTable(Driver& driver, uint16_t maxScale);
void FreeCoordinateTable(Driver& driver);

// SetScale(n): fills the table for n unless it already holds n.
void ApplyScale(Driver& driver, uint16_t n);

}  // namespace hub::display
