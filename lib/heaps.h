// The three fixed-capacity heaps. Blocks are far addresses into machine
// memory; the heaps keep only descriptors and never touch the blocks' bytes.
//
// StackHeap: one region fixed at start-up (HUBMAIN: a 50500-byte array in its
// data area), first fit, splitting, coalescing on free, 45 descriptors.
// Heap: one DOS block taken on first use and given back when the last block
// is freed; the same algorithm with 35 descriptors.
// UIHeap: levels of three DOS blocks, one level per dialog environment; bump
// allocation inside a level, single frees do nothing, a pop returns the
// level's DOS blocks.
//
// No allocation returns NIL: every failure ends the program (StackHeap and
// the shell's Heap through FatalErrorProc; the configurator builds of the
// Heap with exit code 131; the UIHeap with exit code 8). The status results
// are always 0.
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"

namespace hub::lib {

using hub::pc::FarPtr;

constexpr int kStackHeapDescriptors = 45;
constexpr int kHeapDescriptors = 35;
constexpr int kUIHeapLevels = 8;  // levels 0..7; level 0 is never used

// StackHeap. The region lies within one segment (at most 64 KB); a program
// puts it in its data area, behind the library's hook area.
void InitStackHeap(FarPtr region, uint32_t size);
FarPtr StackHeapAllocate(uint32_t size, uint8_t& status);
void StackHeapFree(FarPtr block, uint8_t& status);
bool StackHeapAvailable(uint32_t size);

// The builds of the Heap: the DOS block it takes and how its errors end.
enum class HeapBuild : uint8_t {
  Shell,   // HUBMAIN: 4096 paragraphs; fatal errors through FatalErrorProc (exit 19)
  EmuClc,  // EMU_CLC: 4095 paragraphs; console message, exit 131
  CapClc,  // CAP_CLC and GAT_CLC: 2048 paragraphs; console message, exit 131
};
// Before the Heap's first use.
void SelectHeapBuild(HeapBuild build);

// Heap (module initialisation, once: no DOS block, all descriptors spare).
void InitHeap();
FarPtr HeapAllocate(uint32_t size, uint8_t& status);
void HeapFree(FarPtr block, uint8_t& status);
bool HeapAvailable(uint32_t size);  // takes the DOS block first when none is held

// UIHeap (module initialisation, once: current level 1, its blocks not yet
// allocated). The UI object manager installs these as its allocate, free,
// push and pop procedures.
void InitUIHeap();
FarPtr UIHeapAllocate(uint32_t size, uint8_t& status);  // the low 16 bits of size count
void UIHeapFree(FarPtr block, uint8_t& status);
// The next level; a push beyond level 7 ends the program (exit code 8).
void PushUIHeapLevel();
// Gives the current level's DOS blocks back and returns to the level before;
// nothing at level 0.
void PopUIHeapLevel();
// Sizes of new level blocks in UI objects of 40 bytes: the UI object
// manager's initial_UIobjects (block 1) and UIObjectsPerExtraBlock (blocks 2
// and 3) settings, 150 and 20 until it sets them.
void SetUIHeapObjectCounts(uint16_t initialObjects, uint16_t objectsPerExtraBlock);

}  // namespace hub::lib
