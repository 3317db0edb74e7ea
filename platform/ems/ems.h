// The expanded memory manager (LIM EMS 4.0): INT 67h through the ROM gate
// kGateInt67, the machine's page pool, handles with their names, and the page
// frame of four 16 KB physical pages at E000h, E400h, E800h and EC00h.
//
// All of it lives in the machine's EMS state region, so handles, names and the
// mapping outlive the program that made them and every process of a run sees
// one memory manager.
//
// Functions: 40h status, 41h page frame segment, 42h unallocated/total pages,
// 43h allocate, 44h map/unmap (logical page FFFFh unmaps), 45h deallocate,
// 46h version, 4Bh handle count, 4Ch pages of a handle, 4Dh pages of all
// handles, 4F00h/4F01h/4F02h partial page map, 5300h/5301h handle name,
// 5400h handle directory, 5401h search by name, 5402h total handles. Any other
// function answers 84h, any other subfunction 8Fh. With config.emsVersion 32h
// the manager is a 3.2 one: 46h answers 32h, the 4.0 functions (4Fh and up)
// answer 84h and 44h does not unmap.
//
// Handle 0 is the operating system's handle: always open, with no pages and
// no name unless one is set. Deallocating it (45h) frees its pages but keeps
// the handle. Function 47h (save map under a handle) is not provided, so 45h
// never finds a saved context and never answers 86h.
//
// The frame rule. The frame is ordinary machine memory and a mapping copies:
// while a logical page is mapped, the frame window holds its current bytes
// and its copy in the pool may be stale. The pool copy is brought up to date
// (the window written back) when
//   - the physical page's mapping changes (44h, 4F01h): the window goes back
//     to the logical page mapped before, then the new page is copied in;
//   - the same logical page is mapped at a second physical page: a window
//     that already shows it is written back before the copy;
//   - a partial map is saved (4F00h): the listed windows are written back.
// So a program's writes into the frame reach their logical page at the next
// remap whichever program makes it. When several windows show one logical
// page, each write-back also refreshes the others from it, so they agree
// after every remap; writes through two of them between remaps are not
// merged (the window written back last wins). A window whose mapping is
// removed (unmap, or its handle deallocated) keeps its bytes but belongs to
// no page.
//
// The partial map save record (4F00h) holds a count word, then for each
// listed segment its segment, handle and logical page words (FFFFh FFFFh:
// nothing mapped), then a check word: 4 + 6 x count bytes, 28 for the four
// pages. 4F01h rejects a record whose count, segments or check word are wrong
// with A3h; an entry whose handle has been deallocated since, or whose page
// is gone, restores as nothing mapped.
#pragma once
#include <cstdint>

namespace hub::pc::ems {

constexpr uint16_t kFrameSegment = 0xE000;
constexpr unsigned kPhysicalPages = 4;
constexpr uint16_t kPhysicalPageParagraphs = 0x400;
constexpr unsigned kMaxHandles = 255;     // handle 0 and 1-254
constexpr unsigned kMaxPoolPages = 2048;  // 32 MB, the most a run can configure

// EMS status codes (AH after INT 67h).
enum Status : uint8_t {
  kOk = 0x00,
  kInternalError = 0x80,
  kInvalidHandle = 0x83,
  kUndefinedFunction = 0x84,
  kNoMoreHandles = 0x85,
  kMoreThanTotal = 0x87,
  kMoreThanFree = 0x88,
  kZeroPages = 0x89,
  kLogicalPageRange = 0x8A,
  kPhysicalPageRange = 0x8B,
  kUndefinedSubfunction = 0x8F,
  kNameNotFound = 0xA0,
  kDuplicateName = 0xA1,
  kMapCorrupted = 0xA3,
};

// Clears the memory manager for a newly booted machine: every page free,
// only handle 0 open, nothing mapped, no failure armed.
void InitEms();

// The run has an EMS driver (config.emsKB > 0): vector 67h is set and the
// device EMMXXXX0 can be opened.
bool EmsPresent();

// Test hook: the next INT 67h call with this AH answers `status` in AH and
// does nothing else; later calls work again. Kept in the state region, so it
// applies to whichever program of the run makes that call. Status 0 disarms.
void FailNextOnce(uint8_t ah, uint8_t status);

}  // namespace hub::pc::ems
